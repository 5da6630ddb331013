#!/usr/bin/env bash
# Drives the real window under Xvfb at 1024 x 768 with clicks alone (key presses do not reach a
# window without a window manager) and takes the README's screenshots of the first start with
# the File menu, the sample table built and applied, the choices beside the parameters after a
# build, the Data tab, the Evaluation tab with the rows table and the run history, and iris's
# three species from the import dialog to Why this score?.
# Usage: window-screenshots.sh [OUTPUT_FOLDER]   (needs a built build/app/lad-workbench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
source "$root/scripts/window-tools.sh"
install_window_tools
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both tables in one folder, which keeps the run history of both.
mkdir -p "$work/data" "$work/config/lad"
cp "$root/bench/data/wdbc.train.csv" "$root/bench/data/wdbc.test.csv" "$work/data/"
# Iris as a table of three classes, 105 rows to learn from and 45 to test on (scikit-learn's
# copy, the species named).
mkdir -p "$work/iris"
/usr/bin/python3 - "$work/iris" <<'PY'
import sys
import numpy as np
from sklearn.datasets import load_iris
data = load_iris(as_frame=True)
frame = data.frame.copy()
frame["target"] = [data.target_names[t] for t in frame["target"]]
frame.columns = [c.replace(" (cm)", "").replace(" ", "_") for c in frame.columns]
frame = frame.rename(columns={"target": "species"})
order = np.random.default_rng(1).permutation(len(frame))
cut = int(len(frame) * 0.7)
frame.iloc[sorted(order[:cut])].to_csv(f"{sys.argv[1]}/iris.train.csv", index_label="row")
frame.iloc[sorted(order[cut:])].to_csv(f"{sys.argv[1]}/iris.test.csv", index_label="row")
PY

cat > "$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -u
export XDG_CONFIG_HOME="$work/config"
cd "$work/data"
shot() { import -window root "$out/\$1"; }
click() { xdotool mousemove \$1 \$2 click 1; sleep \${3:-1}; }
dclick() { xdotool mousemove \$1 \$2 click --repeat 2 --delay 80 1; sleep \${3:-1}; }
history_tab=500
start() {
  "$root/build/app/lad-workbench" &
  pid=\$!
  sleep 3
}
# The first start, with the File menu open.
start
click 18 8
shot first-start.png
convert "$out/first-start.png" -trim +repage "$out/first-start.png"  # the window, not the screen
click 18 8
# Build Model and Apply Model on the sample table.
click 725 233 3
click 725 295 3
shot workbench.png
convert "$out/workbench.png" -trim +repage "$out/workbench.png"
kill \$pid; sleep 1
# The thresholds and the choices as a user left them: wdbc's tuned thresholds, cover 3 and
# class-aware cut points.
cat > "$work/config/lad/lad-workbench.ini" <<INI
[General]
lastFolder=$work/data
windowSize=@Size(1024 740)

[parameters]
gridSize=8
degree=2
positiveHomogeneity=0.9
positivePrevalence=0.1
negativeHomogeneity=0.05
negativePrevalence=0.05

[choices]
selection=3
cutPoints=class-aware
undecided=larger
INI
start
# File > Open Data, wdbc.train.csv double-clicked in the dialog, then Build Model.
click 18 8 0.5; click 70 28 1; dclick 357 212 2
# Model LAD was built from the sample table: Yes, replace it.
click 725 233; click 614 349
for t in \$(seq 1 60); do sleep 1; [ \$(grep -c build "$work/data/lad-runs.tsv") -ge 2 ] && break; done
sleep 2
shot options.png
click 249 383 2
shot data.png
# Cross-validate on the training table, then File > Open Test Table (wdbc.test.csv) and Apply
# Model.
click 112 383
click 296 410
for t in \$(seq 1 120); do sleep 1; grep -q cross-validation "$work/data/lad-runs.tsv" && break; done
sleep 1
click 18 8 0.5; click 70 50 1; dclick 355 194 2
click 725 295 3
# The data box and the parameters folded away: the Evaluation tab gets the window's height.
click 940 357 1
click 112 56 2
shot evaluation.png
click 86 \$history_tab 2
shot history.png
kill \$pid; sleep 1

# Iris (three species) from the import dialog: its training table built, its test table
# applied, then the figures per class, the rules per class, Why this score? and the Data tab.
cat > "$work/config/lad/lad-workbench.ini" <<INI
[General]
lastFolder=$work/iris
windowSize=@Size(1024 740)

[parameters]
gridSize=6
degree=2
positiveHomogeneity=0.9
positivePrevalence=0.05
negativeHomogeneity=0.1
negativePrevalence=0.05
INI
cd "$work/iris"
start
click 18 8 0.5; click 70 28 1; dclick 357 212 2
shot classes-import.png
click 814 566 2
click 18 8 0.5; click 70 50 1; dclick 355 194 2
click 725 233
for t in \$(seq 1 60); do sleep 1; [ -f lad-runs.tsv ] && grep -q build lad-runs.tsv && break; done
sleep 2
click 725 295 3
shot classes-forecast.png
click 249 383 3
shot classes-data.png
click 940 357 1
click 112 56 2
shot classes-evaluation.png
click 188 56 3
shot classes-patterns.png
click 35 56 1
dclick 100 120 3
shot classes-why.png
kill \$pid
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/drive.sh" 2>/dev/null
echo "screenshots in $out"
