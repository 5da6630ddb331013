#!/usr/bin/env bash
# Kills `lad build` at random moments while it writes a model over an older one, and checks
# that the set is never mixed. Usage: kill-test.sh [RUNS] [LAD] [KIND] (default 200,
# build/cli/lad, plain).
#   plain:   a table of the plain form, the four files alone. Each set of four is all old or
#            all new, or, when the kill lands inside the renames, new for a first part of the
#            rename order (PAT, DES, GRD, MOD) and old for the rest; never a file that is
#            neither.
#   layout:  a table of text classes, read by a layout: the four files and NAME.TBL.
#   classes: a table of three classes: a model per class (NAME-CLASS's files) and NAME.CLS.
# For layout and classes every file is old or new (NAME.TBL and NAME.CLS compared without the
# build's identity), and `lad apply` scores as the old set or as the new one, or, when the kill
# lands between the renames of one set, refuses the set as files of different builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
lad=$(realpath "${2:-$root/build/cli/lad}")
kind=${3:-plain}
wdbc=$root/bench/data/wdbc.csv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

extra=()
case $kind in
  plain) table=$wdbc ;;
  layout)
    table=$work/texts.csv
    awk -F, -v OFS=, 'NR > 1 { $NF = $NF == 1 ? "malignant" : "benign" } 1' "$wdbc" >"$table"
    extra=(--positive malignant)
    ;;
  classes)
    table=$work/three.csv
    awk -F, -v OFS=, 'NR > 1 { $NF = $NF == 1 ? "M" : $3 < 18 ? "B1" : "B2" } 1' "$wdbc" >"$table"
    ;;
  *) echo "kind: plain, layout or classes" >&2; exit 2 ;;
esac
newer=(--positive-homogeneity 0.8 --positive-prevalence 0.05 --grid-size 7)
build() {  # build FOLDER OPTIONS...: the set M in FOLDER
  local folder=$1
  shift
  mkdir -p "$folder"
  (cd "$folder" && "$lad" build "$table" --degree 3 --name M "${extra[@]}" "$@" >/dev/null 2>&1)
}
build old --positive-homogeneity 0.9 --positive-prevalence 0.05
start=$(date +%s%N)
build new "${newer[@]}"
span=$((($(date +%s%N) - start) / 1000))  # microseconds of one build
(cd old && "$lad" apply "$table" --name M >../old.out)
(cd new && "$lad" apply "$table" --name M >../new.out)
cmp -s old.out new.out && { echo "old and new score alike"; exit 1; }
members=$(cd new && ls)
for f in $members; do cmp -s "old/$f" "new/$f" && { echo "old and new $f are equal"; exit 1; }; done

# A file's origin: o (old), n (new) or ? (neither). A layout or index is compared without the
# build's identity, which every build draws anew.
withoutIdentity() { grep -v '^ *"build": ' "$1" || true; }
origin() {
  local f=$1
  if [ ! -e "run/$f" ]; then echo -n "-"
  elif cmp -s "run/$f" "new/$f"; then echo -n n
  elif cmp -s "run/$f" "old/$f"; then echo -n o
  elif [[ $f == *.TBL || $f == *.CLS ]] &&
       [ "$(withoutIdentity "run/$f")" == "$(withoutIdentity "new/$f")" ]; then echo -n n
  else echo -n "?"; fi
}

declare -A seen=()
bad=0
refused=0
for ((i = 1; i <= runs; i++)); do
  rm -rf run && mkdir run && cp old/* run/
  (cd run && exec "$lad" build "$table" --degree 3 --name M "${extra[@]}" "${newer[@]}" \
    >/dev/null 2>&1) &
  pid=$!
  sleep "$(awk -v s="$span" -v r="$RANDOM" 'BEGIN { printf "%.6f", s * 1.1 * r / 32767 / 1e6 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  state=""
  for f in $members; do state+=$(origin "$f"); done
  if [ "$kind" == plain ]; then
    # ls orders DES GRD MOD PAT; the renames go PAT, DES, GRD, MOD.
    ordered=${state:3:1}${state:0:1}${state:1:1}${state:2:1}
    case $ordered in
      oooo | nnnn | nooo | nnoo | nnno) ;;
      *) echo "run $i: PAT DES GRD MOD = $ordered"; bad=$((bad + 1)) ;;
    esac
    state=$ordered
  else
    [[ $state == *"?"* || $state == *"-"* ]] && { echo "run $i: files $members = $state"; bad=$((bad + 1)); }
    if (cd run && "$lad" apply "$table" --name M >../run.out 2>../run.err); then
      cmp -s run.out old.out || cmp -s run.out new.out ||
        { echo "run $i: apply scores as neither set ($state)"; bad=$((bad + 1)); }
    elif grep -q "different builds" run.err; then
      refused=$((refused + 1))
      state+=" refused"
    else
      echo "run $i: apply failed ($state): $(cat run.err)"; bad=$((bad + 1))
    fi
  fi
  seen[$state]=$((${seen[$state]:-0} + 1))
done
leftovers=$(find run -name '*_*' | wc -l)
echo "kind: $kind, runs: $runs, one build: $((span / 1000)) ms"
echo "  files: $(echo $members)"
for s in "${!seen[@]}"; do echo "  $s: ${seen[$s]}"; done
echo "  refused as different builds: $refused; temporary files left at the end: $leftovers (a later save clears them)"
test $bad -eq 0
