// Cross-validation builds the models Build Model would build on the same rows (one per class of
// a table of three or more), gives the same figures at any thread count, and tuning ranks its
// parameter sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "ApplyModel.h"
#include "ClassModels.h"
#include "CrossValidation.h"
#include "GeneratedTable.h"
#include "LadError.h"
#include "TableIntake.h"
#include "TableText.h"
#include "TempDir.h"

namespace {

// Base parameters for most tests here. As the fine set further down reads them, the first two
// fields are the grid size (6) and the degree (2), followed by four share thresholds. The exact
// pattern counts and figures compared below depend on these values.
const LearningParameters kStrict{6, 2, 0.8, 0.05, 0.2, 0.05};

// Reads the table as the runs do and returns one class per data row, in table order. This lets a
// test rebuild the same fold assignment that cross-validation draws internally.
arrint classesOf(const std::string& table) {
  return intake(kStrict, table, {}).classes();
}

// Equal figures, NaN equal to NaN; build times differ from run to run and are left out.
void expectSameFigures(const CrossValidationResult& x, const CrossValidationResult& y) {
  // Under IEEE rules NaN never equals NaN. Without this lambda, two runs that both leave an AUC
  // undefined would be reported as different.
  const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  // Asserted rather than expected, so that indexing y.folds by x's fold numbers below stays in
  // range.
  ASSERT_EQ(x.folds.size(), y.folds.size());
  for (std::size_t f = 0; f < x.folds.size(); ++f) {
    EXPECT_TRUE(same(x.folds[f].metrics.accuracy, y.folds[f].metrics.accuracy)) << f;
    EXPECT_TRUE(same(x.folds[f].metrics.auc, y.folds[f].metrics.auc)) << f;
    EXPECT_EQ(x.folds[f].positivePatterns, y.folds[f].positivePatterns) << f;
    EXPECT_EQ(x.folds[f].negativePatterns, y.folds[f].negativePatterns) << f;
  }
  EXPECT_TRUE(same(x.summary.balancedAccuracy.mean, y.summary.balancedAccuracy.mean));
  EXPECT_TRUE(same(x.summary.balancedAccuracy.deviation, y.summary.balancedAccuracy.deviation));
  EXPECT_TRUE(same(x.pooled.auc, y.pooled.auc));
  // Comparing parameters confirms that the same set sits at the same rank in each run, so the
  // ranking order itself does not depend on the thread count.
  EXPECT_EQ(x.parameters.positiveHomogeneity, y.parameters.positiveHomogeneity);
  EXPECT_EQ(x.parameters.negativePrevalence, y.parameters.negativePrevalence);
}

// The fixture supplies path() inside a temporary directory, where runBuildModel writes the model
// files that are compared.
class CrossValidation : public TempDirTest {};

}  // namespace

// Each seed must give one fixed assignment, and a different seed a different one here. In every
// fold, both the count of class-1 rows and the count of all rows must lie within one of every
// other fold's.
TEST(StratifiedFolds, DealsEveryClassEvenlyAndDependsOnlyOnTheSeed) {
  // The first argument is the row count: 103 is not a multiple of 2, 5 or 10, so the folds must be
  // uneven. For k = 5, the folds hold 20 or 21 rows.
  const std::string table = generatedTable(103, 3, 4);
  const arrint classes = classesOf(table);
  for (const std::int32_t k : {2, 5, 10}) {
    const auto folds = stratifiedFolds(classes, k, 1);
    EXPECT_EQ(folds, stratifiedFolds(classes, k, 1));
    EXPECT_NE(folds, stratifiedFolds(classes, k, 2));
    std::vector<int> positives(static_cast<std::size_t>(k)), all(static_cast<std::size_t>(k));
    for (std::size_t r = 0; r < classes.size(); ++r) {
      ASSERT_GE(folds[r], 0);
      ASSERT_LT(folds[r], k);
      // The comparison adds 1 for a class-1 row and 0 otherwise.
      positives[static_cast<std::size_t>(folds[r])] += classes[r] == 1;
      all[static_cast<std::size_t>(folds[r])] += 1;
    }
    const auto spread = [](const std::vector<int>& v) {
      return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    // A spread of at most 1 is the tightest balance an uneven split allows.
    EXPECT_LE(spread(positives), 1) << k;
    EXPECT_LE(spread(all), 1) << k;
  }
}

// Each fold is rebuilt by hand: split the table text by the fold assignment, build with Build
// Model, and evaluate the stored model on the held-out rows. The figures must match crossValidate
// exactly.
TEST_F(CrossValidation, EachFoldIsTheModelBuildModelWritesForItsTrainingRows) {
  const std::string table = generatedTable(60, 5, 3);
  ValidationOptions options;
  options.folds = 4;
  options.seed = 9;
  const CrossValidationResult result = crossValidate(kStrict, table, options, {});
  // This works only because crossValidate assigns folds with stratifiedFolds over the same
  // classes, fold count and seed 9.
  const auto folds = stratifiedFolds(classesOf(table), 4, 9);
  const std::vector<std::string> lines = tableLines(table);
  for (std::int32_t f = 0; f < 4; ++f) {
    // Both tables keep the header line. Row r of the data is lines[r + 1], which is why folds[r]
    // pairs with the next line.
    std::string training = lines[0] + "\n";
    std::string heldOut = lines[0] + "\n";
    for (std::size_t r = 0; r + 1 < lines.size(); ++r) {
      (folds[r] == f ? heldOut : training) += lines[r + 1] + "\n";
    }
    // Each fold overwrites the same model path F, so the evaluation just after it always reads
    // this fold's model.
    const PatternCounts counts = runBuildModel(kStrict, training, path("F"), nullptr);
    const Metrics expected = evaluateStoredModel(path("F"), heldOut, {}, {});
    const FoldResult& fold = result.folds[static_cast<std::size_t>(f)];
    EXPECT_EQ(fold.positivePatterns, counts.positive) << f;
    EXPECT_EQ(fold.negativePatterns, counts.negative) << f;
    // The doubles are compared with exact equality, so crossValidate must compute each figure the
    // same way as evaluating a stored model, not merely to a close value.
    EXPECT_EQ(fold.metrics.accuracy, expected.accuracy) << f;
    EXPECT_EQ(fold.metrics.auc, expected.auc) << f;
    EXPECT_EQ(fold.metrics.undecided, expected.undecided) << f;
    // Guards against a trivial match: every fold's model must hold positive patterns.
    EXPECT_GT(counts.positive, 0);
  }
  // Each of the 60 rows is held out exactly once across the folds, so the pooled counts add up to
  // the whole table.
  EXPECT_EQ(result.pooled.positives + result.pooled.negatives, 60);
}

TEST_F(CrossValidation, SameFiguresAtEveryThreadCountAndRankedByTheCriterion) {
  const std::string table = generatedTable(120, 6, 11);
  TuningGrid grid;
  // The grid holds 2 × 1 × 2 × 2 = 8 parameter sets, which the size check below relies on.
  grid.positiveHomogeneity = {0.9, 0.7};
  grid.positivePrevalence = {0.05};
  grid.negativeHomogeneity = {0.1, 0.3};
  grid.negativePrevalence = {0.05, 0.2};
  std::vector<std::vector<CrossValidationResult>> runs;
  // Three threads divide neither the 5 folds nor the 8 sets evenly, so work is spread unevenly
  // across threads.
  for (const int threads : {1, 2, 3}) {
    ValidationOptions options;
    // No seed is set, so every run uses the default seed and the same folds.
    options.folds = 5;
    options.control.threads = threads;
    runs.push_back(tuneParameters(kStrict, grid, table, options, TuningCriterion::Auc, {}));
  }
  ASSERT_EQ(runs[0].size(), 8u);
  for (std::size_t t = 1; t < runs.size(); ++t) {
    // Results are compared position by position, so the order of the ranking must also be the same
    // at every thread count.
    for (std::size_t i = 0; i < runs[0].size(); ++i) expectSameFigures(runs[0][i], runs[t][i]);
  }
  // Ranked by the chosen criterion, mean AUC never rises down the list. Equal neighbours pass the
  // check.
  for (std::size_t i = 1; i < runs[0].size(); ++i) {
    EXPECT_GE(runs[0][i - 1].summary.auc.mean, runs[0][i].summary.auc.mean);
  }
  EXPECT_EQ(runs[0][0].folds.size(), 5u);
}

TEST(CrossValidationErrors, FoldCountsListsAndCancel) {
  const std::string table = generatedTable(12, 3, 1);
  // Returns the exception's text, or "no error" when tuning finishes, so each case is a plain
  // string comparison.
  const auto message = [&](const ValidationOptions& options, const TuningGrid& grid) {
    try {
      tuneParameters(kStrict, grid, table, options, TuningCriterion::BalancedAccuracy, {});
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  ValidationOptions options;
  options.folds = 1;
  EXPECT_EQ(message(options, {}), "The number of folds must be at least 2 (it is 1)");
  // Thirteen folds is one more than the table's 12 observations.
  options.folds = 13;
  EXPECT_EQ(message(options, {}), "The data table has 12 observation(s), too few for 13 folds");
  options.folds = 3;
  TuningGrid empty;
  // Only one list is emptied. The error names that list's field.
  empty.negativePrevalence.clear();
  EXPECT_EQ(message(options, empty), "Negative Prevalence: the list of values is empty");
  // The flag is already set before the call. A default grid passes the list checks, so the run
  // reaches the cancel check and stops there.
  std::atomic<bool> cancel{true};
  options.control.cancel = &cancel;
  EXPECT_EQ(message(options, {}), "Tuning cancelled");
}

TEST(ShareLists, ReadWithEitherSeparator) {
  using F = ParameterField;
  // With a point as the decimal mark, commas, semicolons and spaces all separate values.
  EXPECT_EQ(readShareList(F::PositiveHomogeneity, "0.9,0.8; 0.7  1", {}),
            (std::vector<double>{0.9, 0.8, 0.7, 1}));
  // With a comma as the decimal mark, "0,9" reads as 0.9, so only semicolons and spaces separate
  // values.
  EXPECT_EQ(readShareList(F::PositiveHomogeneity, "0,9; 0,8 0", NumberFormat{","}),
            (std::vector<double>{0.9, 0.8, 0}));
  // Writing a list uses the format's decimal mark and joins the values with "; ".
  EXPECT_EQ(shareListText({0.95, 0.1}, NumberFormat{","}), "0,95; 0,1");
  const std::pair<const char*, const char*> bad[] = {
      {"", "Positive Homogeneity: the list of values is empty"},
      {" ; ", "Positive Homogeneity: the list of values is empty"},
      {"0.9;x", "Positive Homogeneity: 'x' is not a valid floating point value"},
      {"0.9 1.5", "Positive Homogeneity: every value must lie between 0 and 1 (one is '1.5')"}};
  // Each bad text must throw a ParameterError that carries the field. ADD_FAILURE marks text that
  // was accepted, and an exception of another type escapes and fails the test.
  for (const auto& [text, expected] : bad) {
    try {
      readShareList(F::PositiveHomogeneity, text, {});
      ADD_FAILURE() << text;
    } catch (const ParameterError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
      EXPECT_EQ(e.field, F::PositiveHomogeneity);
    }
  }
}

TEST(CrossValidationErrors, RunsThatCannotFitOrEndAreRefusedBeforeAnyBuild) {
  const auto message = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  ValidationOptions options;
  options.folds = 3;
  // 10^12 sets would not even fit as a list of parameter sets.
  TuningGrid huge;
  std::vector<double> thousand;
  // i / 1000.0 gives 1000 distinct shares: 0, 0.001, up to 0.999.
  for (int i = 0; i < 1000; ++i) thousand.push_back(i / 1000.0);
  // All four lists get the same 1000 values, so 1000⁴ = 10¹² sets.
  huge.positiveHomogeneity = huge.positivePrevalence = huge.negativeHomogeneity =
      huge.negativePrevalence = thousand;
  const std::string table = generatedTable(12, 3, 1);
  const std::string many =
      message([&] { tuneParameters(kStrict, huge, table, options, TuningCriterion::Auc, {}); });
  // rfind from position 0 tests for a prefix. The time estimate in the middle of the message is
  // left unchecked; only its start and its closing advice are compared.
  EXPECT_EQ(many.rfind("Tuning 1.0e12 parameter sets (1000 x 1000 x 1000 x 1000 values) over 3 "
                       "folds needs about ",
                       0),
            0u)
      << many;
  EXPECT_NE(many.find("; lower the number of values in the lists"), std::string::npos) << many;

  // A fine grid at degree 3 over 2000 distinct values: centuries of search.
  const std::string wide = generatedTable(2000, 8, 3);
  // Grid size 2000 and degree 3, over the 2000 rows of the table above.
  const LearningParameters fine{2000, 3, 0.8, 0.05, 0.2, 0.05};
  const std::string slow = message([&] { crossValidate(fine, wide, options, {}); });
  // Only the start and the advice are checked, because the count of judgements in between is
  // derived from the table.
  EXPECT_EQ(slow.rfind("The cross-validation of 3 folds would judge up to ", 0), 0u) << slow;
  EXPECT_NE(slow.find("; lower the Grid Size or the Degree"), std::string::npos) << slow;
}

TEST(Tuning, RepeatedValuesAreTriedOnceAndAnUnrankableRunSaysWhy) {
  const std::string table = generatedTable(60, 4, 5);
  TuningGrid grid;
  // After repeats are dropped, 2 × 1 × 1 × 1 = 2 sets remain.
  grid.positiveHomogeneity = {0.9, 0.7, 0.9};
  grid.positivePrevalence = {0.05, 0.05};
  grid.negativeHomogeneity = {0.1};
  grid.negativePrevalence = {0.05};
  ValidationOptions options;
  options.folds = 3;
  const auto ranked = tuneParameters(kStrict, grid, table, options, TuningCriterion::Auc, {});
  ASSERT_EQ(ranked.size(), 2u);
  // Different homogeneities show that the two results are the two distinct values, not a repeat.
  EXPECT_NE(ranked[0].parameters.positiveHomogeneity, ranked[1].parameters.positiveHomogeneity);
  // An empty reason means the ranking could be made.
  EXPECT_EQ(whyUnranked(ranked, TuningCriterion::Auc), "");

  // Every observation of class 1: no fold has a balanced accuracy or an AUC.
  std::string oneClass = "Name,A,B,Class\n";
  // Nine rows with A = r, B = 1 and class 1, so no held-out fold holds class 0.
  for (int r = 0; r < 9; ++r)
    oneClass += "r" + std::to_string(r) + "," + std::to_string(r) + ",1,1\n";
  // Tuning still returns its results instead of throwing. The reason is asked for separately.
  const auto none = tuneParameters(kStrict, grid, oneClass, options, TuningCriterion::Auc, {});
  EXPECT_EQ(whyUnranked(none, TuningCriterion::Auc),
            "No parameter set could be ranked: the auc of every set is n/a, because no fold has "
            "held-out observations of both class 1 and class 0 (the table's classes must be 1 "
            "and 0, with both present)");
  // Accuracy is defined on one class, so no reason is given for it.
  EXPECT_EQ(whyUnranked(none, TuningCriterion::Accuracy), "");
}

// Tuning tries every degree, cut point choice and selection of its lists, and a set keeps the
// base's choices where a list is empty.
TEST(Tuning, RangesOverDegreesCutPointsAndSelections) {
  const std::string table = generatedTable(60, 5, 3);
  TuningGrid grid;
  grid.positiveHomogeneity = {0.8};
  grid.positivePrevalence = {0.1};
  grid.negativeHomogeneity = {0.2};
  grid.negativePrevalence = {0.1};
  LearningParameters base = kStrict;
  base.coverTarget = 2;
  ValidationOptions options;
  options.folds = 3;
  // With no degree, cut-point or selection lists, the single set keeps the base's cover target of
  // 2.
  const auto kept = tuneParameters(base, grid, table, options, TuningCriterion::Auc, {});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].parameters.coverTarget, 2);

  // Two distinct degrees × 2 discretizations × 2 cover targets × one set of thresholds gives 8
  // sets.
  grid.degrees = {1, 2, 2};  // a repeated value is tried once
  grid.discretizations = {Discretization::EqualFrequency, Discretization::ClassAware};
  grid.coverTargets = {0, 1};
  const auto all = tuneParameters(base, grid, table, options, TuningCriterion::Auc, {});
  ASSERT_EQ(all.size(), 8u);
  // The set of tuples confirms that all 8 combinations are distinct and none is missing.
  std::set<std::tuple<std::int32_t, Discretization, std::int32_t>> seen;
  for (const CrossValidationResult& r : all) {
    seen.insert({r.parameters.degree, r.parameters.discretization, r.parameters.coverTarget});
    // Grid size has no list, so every set keeps the base's value.
    EXPECT_EQ(r.parameters.gridSize, base.gridSize);
  }
  EXPECT_EQ(seen.size(), 8u);
}

namespace {

// A seeded table of three text classes (low, mid, high) by the sum of the first two of three
// attributes, with noise, so that each class's model has patterns on both sides.
std::string threeClassTable(int rows, unsigned seed) {
  // Seeding makes the same seed give the same table every time.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::string table = "Name,A1,A2,A3,Kind\n";
  for (int r = 0; r < rows; ++r) {
    const double a = value(random), b = value(random), c = value(random);
    // Only A1 and A2 decide the class, plus noise of up to ±0.4; A3 plays no part. For example, a
    // = 0.5, b = 0.3 and a draw of −0.5 give 0.8 − 0.2 = 0.6, which is at least 0.4, so the row is
    // high.
    const double lean = a + b + 0.4 * value(random);
    table += "Obs" + std::to_string(r + 1) + "," + numberText(a, {}) + "," + numberText(b, {}) +
             "," + numberText(c, {}) +
             (lean < -0.4  ? ",low\n"
              : lean < 0.4 ? ",mid\n"
                           : ",high\n");
  }
  return table;
}

// Grid size 5 and degree 2, with the same four thresholds as kStrict.
const LearningParameters kThreeClass{5, 2, 0.8, 0.05, 0.2, 0.05};

}  // namespace

// Each fold of a table of three classes is what Build Model writes for its training rows (one
// model per class) and Apply Model forecasts for its held-out rows; the folds deal every class
// evenly, and the pooled matrix is the folds' together.
TEST_F(CrossValidation, SeveralClassesAreJudgedAsBuildAndApplyOfTheFoldTablesJudgeThem) {
  const std::string table = threeClassTable(90, 4);
  ValidationOptions options;
  options.folds = 3;
  options.seed = 7;
  const CrossValidationResult result = crossValidate(kThreeClass, table, options, {});
  // Three classes make this a multi-class run.
  ASSERT_TRUE(result.multiClass());
  const BuildTables read = intakeTables(kThreeClass, table, "t", {}, {});
  ASSERT_TRUE(read.multiClass());
  std::vector<std::int32_t> classIndex;
  // Class indices are read per row, in table order, to match the line order below.
  for (std::size_t r = 0; r < read.read->values.size(); ++r) {
    classIndex.push_back(read.read->classIndex(r));
  }
  // Rebuilds the fold assignment with 3 folds and seed 7, as set in options.
  const auto folds = foldsByClass(classIndex, 3, 3, 7);
  const std::vector<std::string> lines = tableLines(table);
  std::vector<std::vector<std::int64_t>> pooled(3, std::vector<std::int64_t>(3, 0));
  for (std::int32_t f = 0; f < 3; ++f) {
    std::string training = lines[0] + "\n";
    std::string heldOut = lines[0] + "\n";
    std::vector<int> perClass(3, 0);
    for (std::size_t r = 0; r + 1 < lines.size(); ++r) {
      (folds[r] == f ? heldOut : training) += lines[r + 1] + "\n";
      // Counts the held-out rows of each class in this fold.
      if (folds[r] == f) ++perClass[static_cast<std::size_t>(classIndex[r])];
    }
    for (std::size_t c = 0; c < 3; ++c) {
      const auto all = std::count(classIndex.begin(), classIndex.end(), static_cast<int>(c));
      // |3·held-out − all| ≤ 3 means the class's held-out count lies within one of a third of its
      // rows. For example, 31 rows allow 10 (30 − 31 = −1) or 11 (33 − 31 = 2).
      EXPECT_LE(std::abs(3 * perClass[c] - static_cast<int>(all)), 3) << f << " " << c;
    }
    // With three classes, Build Model writes one model per class under F.
    const PatternCounts counts = runBuildModel(kThreeClass, training, path("F"), nullptr);
    const ClassMetrics expected = evaluateClassForecasts(applyClassModels(path("F"), heldOut, {}));
    const FoldResult& fold = result.folds[static_cast<std::size_t>(f)];
    EXPECT_EQ(fold.positivePatterns, counts.positive) << f;
    EXPECT_EQ(fold.negativePatterns, counts.negative) << f;
    EXPECT_EQ(fold.classMetrics.classes, expected.classes) << f;
    EXPECT_EQ(fold.classMetrics.confusion, expected.confusion) << f;
    EXPECT_EQ(fold.classMetrics.accuracy, expected.accuracy) << f;
    EXPECT_EQ(fold.classMetrics.balancedAccuracy, expected.balancedAccuracy) << f;
    EXPECT_EQ(fold.classMetrics.macroF1, expected.macroF1) << f;
    EXPECT_EQ(fold.classMetrics.auc, expected.auc) << f;
    // The pooled matrix is the sum of the three folds' matrices.
    for (std::size_t t = 0; t < 3; ++t) {
      for (std::size_t c = 0; c < 3; ++c) pooled[t][c] += expected.confusion[t][c];
    }
  }
  EXPECT_EQ(result.pooledClasses.confusion, pooled);
  // Every one of the 90 rows is held out once.
  EXPECT_EQ(result.pooledClasses.rows, 90);
  // The summary leaves the undecided share at NaN in this multi-class run, while macro F1 has a
  // value.
  EXPECT_TRUE(std::isnan(result.summary.undecidedShare.mean));
  EXPECT_FALSE(std::isnan(result.summary.macroF1.mean));
  // Well above the one-in-three of guessing among three classes.
  EXPECT_GT(result.pooledClasses.accuracy, 0.5);
}

// The tie rule of Apply Model: the first of equal scores; rows of no known class are counted
// apart.
TEST(ClassForecasting, TheFirstOfEqualScoresAndRowsWithoutAClassLeftOut) {
  // All scores are tied, so the first index wins.
  EXPECT_EQ(forecastClass({0, 0, 0}), 0u);
  // Indices 1 and 2 tie at 0.5, and the earlier one, 1, is chosen.
  EXPECT_EQ(forecastClass({-1, 0.5, 0.5}), 1u);
  EXPECT_EQ(forecastClass({-1, -0.5, 0.25}), 2u);
  // r1 (a) ties a with b and is forecast a, which is right. r2 (b) is right. r3 has no class and
  // is counted apart.
  const std::vector<ClassForecast> rows = {
      {"r1", "a", {0.5, 0.5, 0}, 0}, {"r2", "b", {0, 1, 0}, 1}, {"r3", "", {0, 1, 0}, 1}};
  const ClassMetrics m = evaluateClassForecasts({"a", "b", "c"}, rows);
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.unclassed, 1);
  EXPECT_EQ(m.accuracy, 1.0);
  EXPECT_EQ(m.balancedAccuracy, 1.0);    // c has no rows: the mean of a's and b's recalls
  EXPECT_DOUBLE_EQ(m.macroF1, 2.0 / 3);  // c's F1 is 0
  // Class c has no rows, so its AUC is NaN, and the mean over classes skips it.
  EXPECT_TRUE(std::isnan(m.auc[2]));
  EXPECT_EQ(meanClassAuc(m), (m.auc[0] + m.auc[1]) / 2);
}

// Per-class precision, recall and F1 with their plain and weighted means; a class no row is
// forecast has no precision, counts 0 in the means and is named in a warning.
TEST(ClassForecasting, PerClassFiguresAndAClassNeverForecast) {
  // a: one right, one forecast b; b: right; c: forecast b.
  const std::vector<ClassForecast> rows = {{"r1", "a", {1, 0, 0}, 0},
                                           {"r2", "a", {0, 1, 0}, 1},
                                           {"r3", "b", {0, 1, 0}, 1},
                                           {"r4", "c", {0, 1, 0}, 1}};
  // Worked figures. Class a has 2 rows and 1 forecast: precision 1, recall 0.5, F1 = 2·1·0.5/1.5 =
  // 2/3. Class b has 3 forecasts, 1 of them right: precision 1/3, recall 1, F1 = 0.5. Class c has
  // no forecasts: precision NaN, recall 0, F1 0. Macro precision is (1 + 1/3 + 0)/3 = 4/9.
  // Weighted by rows 2, 1, 1: precision (2 + 1/3)/4 = 7/12, F1 (4/3 + 1/2)/4 = 11/24.
  const ClassMetrics m = evaluateClassForecasts({"a", "b", "c"}, rows);
  ASSERT_EQ(m.perClass.size(), 3u);
  EXPECT_EQ(m.perClass[0].rows, 2);
  EXPECT_EQ(m.perClass[1].forecast, 3);
  EXPECT_DOUBLE_EQ(m.perClass[0].precision, 1.0);
  EXPECT_DOUBLE_EQ(m.perClass[0].recall, 0.5);
  EXPECT_DOUBLE_EQ(m.perClass[0].f1, 2.0 / 3);
  EXPECT_DOUBLE_EQ(m.perClass[1].precision, 1.0 / 3);
  EXPECT_DOUBLE_EQ(m.perClass[1].f1, 0.5);
  EXPECT_TRUE(std::isnan(m.perClass[2].precision));
  EXPECT_EQ(m.perClass[2].f1, 0.0);
  EXPECT_DOUBLE_EQ(m.macroPrecision, 4.0 / 9);
  EXPECT_DOUBLE_EQ(m.macroRecall, 0.5);
  EXPECT_DOUBLE_EQ(m.weightedPrecision, 7.0 / 12);
  EXPECT_DOUBLE_EQ(m.weightedRecall, 0.5);
  EXPECT_DOUBLE_EQ(m.weightedF1, 11.0 / 24);
  EXPECT_EQ(classesNeverForecast(m), std::vector<std::string>{"c"});
  EXPECT_EQ(neverForecastWarning(m), "Never forecast: c (no row scores highest with its model)");
  const std::vector<std::string> report = classMetricsReport(m, {});
  EXPECT_NE(std::find(report.begin(), report.end(), neverForecastWarning(m)), report.end());
  // The last line that starts so: the class's figures come after its confusion matrix row.
  const auto line = [&](const std::string& start) {
    // Searches from the end, because a class's name also starts its row of the confusion matrix,
    // which comes earlier in the report.
    for (auto l = report.rbegin(); l != report.rend(); ++l) {
      if (l->rfind(start, 0) == 0) return *l;
    }
    return std::string();
  };
  // Row c: 1 row, 0 forecasts, precision n/a, recall 0 and F1 0.
  EXPECT_EQ(line("c "), "c                      1         0        n/a  0.0000  0.0000");
  // 7/12 and 11/24 printed to four places.
  EXPECT_EQ(line("Weighted"), "Weighted average                       0.5833  0.5000  0.4583");
}

// Tuning a table of three classes: the same figures at 1 and 2 threads, ranked by balanced
// accuracy, ties to fewer patterns of all the models; the best set's figures are those of its
// own cross-validation with the same folds.
TEST(Tuning, SeveralClassesRankedTheSameAtEveryThreadCount) {
  const std::string table = threeClassTable(75, 9);
  TuningGrid grid;
  grid.positiveHomogeneity = {0.9, 0.7};
  grid.positivePrevalence = {0.05};
  grid.negativeHomogeneity = {0.1, 0.3};
  grid.negativePrevalence = {0.05};
  // The grid holds 2 × 1 × 2 × 1 × 2 degrees = 8 sets.
  grid.degrees = {1, 2};
  std::vector<std::vector<CrossValidationResult>> runs;
  for (const int threads : {1, 2}) {
    ValidationOptions options;
    options.folds = 4;
    options.control.threads = threads;
    runs.push_back(
        tuneParameters(kThreeClass, grid, table, options, TuningCriterion::BalancedAccuracy, {}));
  }
  ASSERT_EQ(runs[0].size(), 8u);
  for (std::size_t i = 0; i < runs[0].size(); ++i) {
    const CrossValidationResult& x = runs[0][i];
    const CrossValidationResult& y = runs[1][i];
    EXPECT_EQ(x.parameters.degree, y.parameters.degree) << i;
    EXPECT_EQ(x.parameters.positiveHomogeneity, y.parameters.positiveHomogeneity) << i;
    EXPECT_EQ(x.pooledClasses.confusion, y.pooledClasses.confusion) << i;
    EXPECT_EQ(x.summary.macroF1.mean, y.summary.macroF1.mean) << i;
    for (std::size_t f = 0; f < x.folds.size(); ++f) {
      EXPECT_EQ(x.folds[f].classMetrics.confusion, y.folds[f].classMetrics.confusion) << i;
      EXPECT_EQ(x.folds[f].positivePatterns, y.folds[f].positivePatterns) << i;
    }
  }
  const auto& ranked = runs[0];
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    const FoldSummary& a = ranked[i - 1].summary;
    const FoldSummary& b = ranked[i].summary;
    // Asserted, so the first pair out of order stops the loop.
    ASSERT_GE(a.balancedAccuracy.mean, b.balancedAccuracy.mean) << i;
    // Only when both balanced accuracy and AUC tie does the smaller total of mean pattern counts
    // come first.
    if (a.balancedAccuracy.mean == b.balancedAccuracy.mean && a.auc.mean == b.auc.mean) {
      EXPECT_LE(a.positivePatterns.mean + a.negativePatterns.mean,
                b.positivePatterns.mean + b.negativePatterns.mean)
          << i;
    }
  }
  EXPECT_EQ(whyUnranked(ranked, TuningCriterion::BalancedAccuracy), "");
  ValidationOptions options;
  options.folds = 4;
  // A fresh run with the best parameters, using the default seed and 4 folds, draws the same folds
  // as tuning did, so its figures must match exactly.
  const CrossValidationResult best = crossValidate(ranked[0].parameters, table, options, {});
  EXPECT_EQ(best.pooledClasses.confusion, ranked[0].pooledClasses.confusion);
  EXPECT_EQ(best.summary.balancedAccuracy.mean, ranked[0].summary.balancedAccuracy.mean);
  EXPECT_EQ(best.summary.positivePatterns.mean, ranked[0].summary.positivePatterns.mean);
}
