#!/usr/bin/env bash
# Wide tables with the lad command line: packed tables, support sets, the memory a search
# would take, and builds that find nothing: wide_test.sh PATH_TO_LAD TABLE
set -u
lad=$1
table=$2
source "$(dirname "$0")/../checks.sh"

# A packed table builds the very model of the plain one; a broken one is refused by name.
cp "$table" plain.csv
gzip -c plain.csv > packed.csv.gz
"$lad" build plain.csv --name plain --grid-size 4 >/dev/null 2>&1
"$lad" build packed.csv.gz --name packed --grid-size 4 >/dev/null 2>&1
for ext in MOD PAT DES GRD; do
  check "a .csv.gz builds the same NAME.$ext" cmp -s plain.$ext packed.$ext
done
out=$("$lad" apply packed.csv.gz --name plain | head -3)
check "apply reads a .csv.gz" test "$out" = "$("$lad" apply plain.csv --name plain | head -3)"
out=$(gzip -c plain.csv | "$lad" apply - --name plain | head -3)
check "standard input may be packed" test "$out" = "$("$lad" apply plain.csv --name plain | head -3)"
head -c 300 packed.csv.gz > short.csv.gz
err=$("$lad" build short.csv.gz --name short 2>&1 >/dev/null)
check "a cut-short .gz exits 1" test $? -eq 1
check "a cut-short .gz is named and said so" grep -q "^short.csv.gz is not a readable gzip file: .*cut short" <<<"$err"
check "a refused .gz writes nothing" test ! -e short.MOD

# A wide table: 30 rows of 1,200 attributes, the class set by attributes 7 and 500.
awk 'BEGIN {
  srand(7); printf "Name"; for (k = 1; k <= 1200; k++) printf ",G%d", k; print ",Class"
  for (r = 1; r <= 30; r++) {
    printf "S%d", r; s = 0
    for (k = 1; k <= 1200; k++) { v = int(rand() * 1000) / 100; if (k == 7 || k == 500) s += v; printf ",%s", v }
    print (s > 10 ? ",1" : ",0")
  }
}' > wide.csv
gzip -k wide.csv
err=$("$lad" build wide.csv.gz --name wide --degree 2 2>&1 >/dev/null)
check "a wide table's build names its support set" grep -q "^Support set: [0-9]* of 1200 attributes kept, telling each positive training observation from each negative one 3 times: G" <<<"$err"
kept=$(grep -o "^Support set: [0-9]*" <<<"$err" | grep -o "[0-9]*$")
check "the support set is small" test "$kept" -ge 2 -a "$kept" -le 60
check "the model file keeps every attribute's cut points" grep -q "^Cutpoints_Att_1199=" wide.MOD
check "the wide model applies" bash -c "'$lad' apply wide.csv --name wide | wc -l | grep -qx 30"
err=$("$lad" build wide.csv --name all --degree 1 --support all 2>&1 >/dev/null)
check "--support all keeps every attribute" bash -c "! grep -q 'Support set' <<<'$err'"
err=$("$lad" build wide.csv --name one --degree 2 --support 1 2>&1 >/dev/null)
one=$(grep -o "^Support set: [0-9]*" <<<"$err" | grep -o "[0-9]*$")
check "--support 1 keeps fewer than 3" test "$one" -lt "$kept"

# The memory of a search is known before it is paid.
start=$(date +%s%N)
err=$("$lad" build wide.csv --name big --degree 3 --support all --memory 64M 2>&1 >/dev/null)
code=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check "a search over the memory limit exits 1" test $code -eq 1
check "it is refused within seconds ($ms ms)" test $ms -lt 10000
check "the refusal says what the search would hold" grep -q "^The search of .* subsets of 3 of 1200 attributes would find about .* patterns and hold about .*, more than the 64 MB that the memory limit allows; what would fit: " <<<"$err"
check "the refusal offers a support set" grep -q "a support set of [13] (--support [13]: [0-9]* attributes" <<<"$err"
check "a refused build writes nothing" test ! -e big.MOD
for bad in 0 12Q -5 4G2 99999999999999T; do
  err=$("$lad" build wide.csv --name bad --memory "$bad" 2>&1 >/dev/null)
  check "--memory '$bad' is refused with what it takes" grep -q "^--memory: .* is not a memory size; give a whole number of bytes above 0" <<<"$err"
done
for bad in none 0 -1 2x; do
  err=$("$lad" build wide.csv --name bad --support "$bad" 2>&1 >/dev/null)
  check "--support '$bad' is refused with what it takes" grep -q "^--support: '$bad' is not a support set; use auto" <<<"$err"
done

# Builds that find nothing say so, and what to try.
printf 'Name,A,B,Class\na,1,1,1\nb,1,1,0\nc,2,2,1\nd,2,2,0\n' > four.csv
err=$("$lad" build four.csv --name nothing --discretize class-aware 2>&1 >/dev/null)
check "class-aware cut points that split nothing are said" grep -q "^Warning: The class-aware cut points split no attribute" <<<"$err"
err=$("$lad" build wide.csv --name none --positive-homogeneity 1 --negative-homogeneity 0 --positive-prevalence 1 --negative-prevalence 1 2>&1 >/dev/null)
check "no pattern found is said with what to try" grep -q "No positive pattern was found; try a Positive Homogeneity below" <<<"$err"

# Tuning ranges over support sets, each fold choosing its own.
out=$("$lad" tune wide.csv --degree 2 --support "1;3" --folds 3 --positive-homogeneity 0.9 --negative-homogeneity 0.1 --positive-prevalence 0.1 --negative-prevalence 0.1 2>&1)
check "tune ranges over --support" grep -q "Support" <<<"$out"
check "tune's best build line names the support" grep -q "lad build .*--support [13]" <<<"$out"
finish
