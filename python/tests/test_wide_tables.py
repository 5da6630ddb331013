"""LadClassifier on a wide table (far more features than rows): the support set it searches,
chosen from the rows given to fit, and the warning when a fit finds nothing."""

import re

import numpy as np
import pytest

from ladwb import LadClassifier, LadWarning


def wide_table(rows=40, features=1500, seed=3):
    random = np.random.default_rng(seed)
    X = random.uniform(-1, 1, size=(rows, features))
    y = (X[:, 1] + X[:, -1] > 0).astype(int)
    return X, y


def features_used(model):
    return set(re.findall(r"Attr\d+", " ".join(model.patterns_["rule"])))


def test_a_wide_fit_searches_a_small_support_set():
    X, y = wide_table()
    used = {s: features_used(LadClassifier(degree=2, support=s).fit(X, y)) for s in ("auto", 1, 3)}
    assert 0 < len(used[1]) <= len(used[3]) < 80
    assert used["auto"] == used[3]  # a wide table: auto is a support set of 3


def test_support_all_and_auto_agree_on_a_narrow_table():
    X, y = wide_table(rows=80, features=12)
    auto = LadClassifier(degree=2).fit(X, y)
    every = LadClassifier(degree=2, support="all").fit(X, y)
    np.testing.assert_array_equal(auto.decision_function(X), every.decision_function(X))


@pytest.mark.parametrize("bad", ["some", 0, -1, 2.5, True])
def test_a_support_that_is_none_is_refused(bad):
    X, y = wide_table(rows=10, features=5)
    with pytest.raises(ValueError, match="support"):
        LadClassifier(support=bad).fit(X, y)


def test_a_fit_that_finds_nothing_says_so():
    X, y = wide_table(rows=20, features=6)
    with pytest.warns(LadWarning, match="No positive pattern was found; try"):
        LadClassifier(degree=1, positive_homogeneity=1, positive_prevalence=1).fit(X, y)
