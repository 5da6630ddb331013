"""Accuracy on held-out rows: LAD models of equal weights and of margin weights against
scikit-learn's decision tree, random forest and logistic regression, on the same splits.

    /usr/bin/python3 bench/accuracy_bench.py LAD [--bladder PATH] [--only NAME...] [--threads T]

LAD is the lad program (build/cli/lad). The tables: sonar and wdbc (bench/data, their fixed
stratified 2/3 training and 1/3 test splits), and the bladder expression table (Cancer against
the rest, the batch column left out), split 2/3 and 1/3 by class with a fixed seed. Every model
learns from the training rows alone with fixed parameters, the same for every table (none is
tuned to these tables), and is judged on the test rows: accuracy (a LAD score of 0, undecided,
counts as the training majority class), AUC of the scores, and the model's size (LAD: patterns;
tree: leaves; forest: leaves of all its trees; logistic regression: non-zero coefficients).
"""

import argparse
import csv
import gzip
import shlex
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
from sklearn.ensemble import RandomForestClassifier
from sklearn.linear_model import LogisticRegression
from sklearn.metrics import accuracy_score, roc_auc_score
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler
from sklearn.tree import DecisionTreeClassifier

DATA = Path(__file__).resolve().parent / "data"
BLADDER = Path(__file__).resolve().parents[2] / "shared" / "data" / "bladder.csv.gz"
# The thresholds of every LAD row: strong positive and negative patterns of some prevalence.
THRESHOLDS = ["--positive-homogeneity", "0.9", "--positive-prevalence", "0.05",
              "--negative-homogeneity", "0.1", "--negative-prevalence", "0.05"]
# What `lad tune` chooses between on the training rows: equal weights, or a margin theory of
# one of these penalties (5-fold cross-validation, ranked by accuracy).
TUNED = ["--theory", "equal;margin", "--margin-penalty", "0;0.01;0.1", "--folds", "5",
         "--rank", "accuracy"]
# Per table, the LAD runs: a label, the build options beyond the thresholds, and whether
# `lad tune` chooses the theory first. A wide table is searched at degree 1 (every pair of
# 22,283 attributes is 248 million subsets), and not tuned: its 20 builds would take half an
# hour.
RUNS = {
    "sonar": [("LAD degree 2, equal", ["--degree", "2"], False),
              ("LAD degree 2, margin", ["--degree", "2", "--theory", "margin"], False),
              ("LAD degree 2, tuned", ["--degree", "2"], True),
              ("LAD degree 3, equal", ["--degree", "3"], False),
              ("LAD degree 3, margin", ["--degree", "3", "--theory", "margin"], False)],
    "wdbc": [("LAD degree 2, equal", ["--degree", "2"], False),
             ("LAD degree 2, margin", ["--degree", "2", "--theory", "margin"], False),
             ("LAD degree 2, tuned", ["--degree", "2"], True)],
    "bladder": [("LAD degree 1, equal", ["--degree", "1"], False),
                ("LAD degree 1, margin", ["--degree", "1", "--theory", "margin"], False)],
}


def read_table(path):
    """Names, attribute names, values and classes of a table in the workbench's plain form."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    values = np.array([[float(v) for v in r[1:-1]] for r in rows[1:]])
    classes = np.array([int(r[-1]) for r in rows[1:]])
    return header, [r[0] for r in rows[1:]], values, classes


def write_table(path, header, names, values, classes):
    with open(path, "w", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(header)
        for name, row, c in zip(names, values, classes):
            out.writerow([name, *[repr(float(v)) for v in row], int(c)])


def bladder_split(path, folder):
    """The bladder table as two plain tables: Cancer 1, Biopsy and Normal 0, batch left out;
    2/3 of each class for training, dealt by a fixed seed."""
    with gzip.open(path, "rt", newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    keep = [i for i, h in enumerate(header) if h not in ("Name", "batch", "Class")]
    plain_header = ["Name"] + [header[i] for i in keep] + ["Class"]
    names = [r[0] for r in rows[1:]]
    values = np.array([[float(r[i]) for i in keep] for r in rows[1:]])
    classes = np.array([1 if r[-1] == "Cancer" else 0 for r in rows[1:]])
    rng = np.random.default_rng(1)
    train = np.zeros(len(classes), dtype=bool)
    for c in (1, 0):
        members = rng.permutation(np.flatnonzero(classes == c))
        train[members[: round(len(members) * 2 / 3)]] = True
    files = []
    for part, chosen in (("train", train), ("test", ~train)):
        file = folder / f"bladder.{part}.csv"
        write_table(file, plain_header, [n for n, t in zip(names, chosen) if t], values[chosen],
                    classes[chosen])
        files.append(file)
    return files


def lad_run(lad, train, test, options, folder, threads):
    """Builds on train, applies to test: test scores, patterns, build seconds."""
    name = str(folder / "model")
    start = time.perf_counter()
    built = subprocess.run([lad, "build", str(train), "--name", name, "--quiet", "--threads",
                            str(threads), *THRESHOLDS, *options],
                           capture_output=True, text=True, check=True)
    seconds = time.perf_counter() - start
    counts = [int(line.split(":")[1]) for line in built.stdout.splitlines()
              if line.startswith(("Positive Patterns Found", "Negative Patterns Found"))]
    applied = subprocess.run([lad, "apply", str(test), "--name", name],
                             capture_output=True, text=True, check=True)
    scores = np.array([float(line.rsplit(",", 1)[1]) for line in applied.stdout.splitlines()
                       if line.count(",") >= 2])
    return scores, sum(counts), seconds


def tuned_options(lad, train, options, threads):
    """The theory options `lad tune` finds best on the training rows: its best command line's
    options beyond the thresholds and the degree."""
    tuned = subprocess.run([lad, "tune", str(train), "--quiet", "--threads", str(threads),
                            *THRESHOLDS, *options, *TUNED],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    best = shlex.split(tuned[tuned.index("Best parameters:") + 1])
    chosen = []
    for option in ("--theory", "--margin-penalty", "--margin-target"):
        if option in best:
            chosen += [option, best[best.index(option) + 1]]
    return chosen


def leaves(tree):
    return int(tree.get_n_leaves())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lad", type=lambda p: str(Path(p).resolve()))
    parser.add_argument("--bladder", type=Path, default=BLADDER)
    parser.add_argument("--only", nargs="*", default=list(RUNS))
    parser.add_argument("--threads", type=int, default=0)
    arguments = parser.parse_args()

    print(f"{'table':8} {'model':32} {'accuracy':>9} {'AUC':>7} {'size':>9} {'seconds':>8}")
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch)
        for table in arguments.only:
            if table == "bladder":
                train, test = bladder_split(arguments.bladder, folder)
            else:
                train, test = DATA / f"{table}.train.csv", DATA / f"{table}.test.csv"
            _, _, x_train, y_train = read_table(train)
            _, _, x_test, y_test = read_table(test)
            majority = 1 if 2 * y_train.sum() > len(y_train) else 0

            def show(model, predicted, scores, size, seconds):
                print(f"{table:8} {model:32} {accuracy_score(y_test, predicted):9.3f} "
                      f"{roc_auc_score(y_test, scores):7.3f} {size:9d} {seconds:8.1f}",
                      flush=True)

            for label, options, tune in RUNS[table]:
                if tune:
                    chosen = tuned_options(arguments.lad, train, options, arguments.threads)
                    label = label + " (" + (" ".join(chosen[1::2]) or "equal") + ")"
                    options = options + chosen
                scores, size, seconds = lad_run(arguments.lad, train, test, options, folder,
                                                arguments.threads)
                predicted = np.where(scores > 0, 1, np.where(scores < 0, 0, majority))
                show(label, predicted, scores, size, seconds)
            learners = [
                ("decision tree", DecisionTreeClassifier(random_state=0),
                 lambda m: leaves(m)),
                ("random forest", RandomForestClassifier(n_estimators=500, random_state=0),
                 lambda m: sum(leaves(t) for t in m.estimators_)),
                ("logistic regression",
                 make_pipeline(StandardScaler(), LogisticRegression(max_iter=10000)),
                 lambda m: int(np.count_nonzero(m[-1].coef_))),
            ]
            for label, model, size in learners:
                start = time.perf_counter()
                model.fit(x_train, y_train)
                seconds = time.perf_counter() - start
                show(label, model.predict(x_test), model.predict_proba(x_test)[:, 1], size(model),
                     seconds)


if __name__ == "__main__":
    sys.exit(main())
