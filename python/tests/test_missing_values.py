"""Missing values: NaN in X is a missing value, as an empty field is to `lad build`; a row of
nothing but NaN takes no part in learning and is still scored."""

import numpy as np
import pandas as pd
import pytest
from conftest import REAL, read_table, run_lad

from ladwb import LadClassifier


@pytest.fixture(scope="module")
def holes():
    """wdbc's training split with holes: every 7th value of the first column, and row 5 whole."""
    X, y = read_table("wdbc.train.csv")
    X = X.copy()
    X.iloc[::7, 0] = np.nan
    X.iloc[5, :] = np.nan
    return X, y


def test_scores_are_those_of_lad_on_the_table_with_empty_fields(lad, tmp_path, holes):
    X, y = holes
    frame = X.copy()
    frame.insert(0, "Name", range(1, len(X) + 1))
    frame["Class"] = list(y)
    frame.to_csv(tmp_path / "holes.csv", index=False)
    options = [f"--{k.replace('_', '-')}={v}" for k, v in REAL.items()]
    run_lad(lad, "build", "holes.csv", "--quiet", "--name", "h", *options, cwd=tmp_path)
    lines = run_lad(lad, "apply", "holes.csv", "--name", "h", cwd=tmp_path).splitlines()
    theirs = np.array([float(line.split(",")[2]) for line in lines])

    model = LadClassifier(**REAL).fit(X, y)
    ours = model.decision_function(X)
    np.testing.assert_array_equal(np.vectorize(lambda s: float(f"{s:.15g}"))(ours), theirs)
    assert model.predict(X.iloc[[5]]).shape == (1,)


def test_a_row_of_nothing_but_nan_takes_no_part(holes):
    X, y = holes
    with_row = LadClassifier(**REAL).fit(X, y)
    without = LadClassifier(**REAL).fit(X.drop(index=X.index[5]), y.drop(index=y.index[5]))
    # The row holds no value that a cut point could come from, and is on neither side.
    assert with_row.n_positive_patterns_ == without.n_positive_patterns_
    assert with_row.n_negative_patterns_ == without.n_negative_patterns_


def test_infinity_is_refused(holes):
    X, y = holes
    X = X.fillna(0.0)
    X.iloc[0, 1] = np.inf
    with pytest.raises(ValueError, match="infinity"):
        LadClassifier().fit(X, y)
