#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GeneratedTable.h"
#include "Intake.h"
#include "ModelBuilding.h"
#include "SubsetSweep.h"
#include "SupportSet.h"

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Three positives (rows 0-2) and three negatives (rows 3-5), every attribute cut at 0.5:
// a value below is bin 0, at or above bin 1.
//   a0 tells positive 0 from every negative (3 pairs), a1 tells all 9 pairs apart,
//   a2 tells the same 9 pairs apart but misses a value (so only 6), a3 is constant.
struct Fixture {
  matreal rows = {
      {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, kMissing, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
  };
  arrint classes = {1, 1, 1, 0, 0, 0};
  CutpointGrid grid{matreal(4, arrreal{0.5})};
  std::vector<std::size_t> all = {0, 1, 2, 3};
};

TEST(SupportSet, KeepsTheFewestAttributesThatTellEveryPairApartKTimes) {
  const Fixture f;
  struct Case {
    const char* name;
    std::vector<std::size_t> candidates;
    std::int32_t cover;
    std::vector<std::size_t> kept;
    std::int64_t pairsShort;
  };
  const std::vector<Case> cases = {
      // a1 alone tells all 9 pairs apart.
      {"once", f.all, 1, {1}, 0},
      // a1, then a2 (6 pairs); a0 adds nothing (positive 0's pairs are told apart twice
      // already), and only a1 tells positive 2 apart: its three pairs stay short.
      {"twice", f.all, 2, {1, 2}, 3},
      // Without a1: a2 (6 pairs); a0 does not tell positive 2 apart, whose pairs stay short.
      {"without the best", {0, 2, 3}, 1, {2}, 3},
      {"nothing to tell apart with", {3}, 1, {}, 9},
  };
  for (const Case& c : cases) {
    const SupportSet s = chooseSupportSet(f.rows, f.classes, f.grid, c.candidates, c.cover);
    EXPECT_EQ(s.attributes, c.kept) << c.name;
    EXPECT_EQ(s.pairs, 9) << c.name;
    EXPECT_EQ(s.pairsShort, c.pairsShort) << c.name;
  }
}

TEST(SupportSet, BreaksTiesByHowWellTheCutsSeparateTheClasses) {
  // Four positives, one negative. a2 tells positives 0, 1 and 3 from it and goes first; then
  // a0 and a1 each add positive 2, but a1 also tells positive 0 apart: over all pairs it
  // separates the classes better, and wins although a0 comes first.
  const matreal rows = {{0, 1, 1}, {0, 0, 1}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  const arrint classes = {1, 1, 1, 1, 0};
  const CutpointGrid grid(matreal(3, arrreal{0.5}));
  const SupportSet s = chooseSupportSet(rows, classes, grid, {0, 1, 2}, 1);
  EXPECT_EQ(s.attributes, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(s.pairsShort, 0);
}

// A wide table of few rows: the same set at any thread count, a set of the table's own
// attributes that tells every pair apart, and a build over it that names no other attribute.
TEST(SupportSet, AWideTableGetsOneSetAtAnyThreadCountAndTheSearchKeepsToIt) {
  LearningParameters parameters;
  parameters.degree = 2;
  parameters.positiveHomogeneity = 0.9;
  parameters.negativeHomogeneity = 0.1;
  const TrainingTable table = intake(parameters, generatedTable(40, 1500, 11), NumberFormat{});
  ASSERT_TRUE(isWideTable(table.rows(), table.columns()));
  const CutpointGrid grid = CutpointGrid::equalFrequency(table.values(), table.columns(), 8);
  std::vector<std::size_t> all(table.columns());
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
  SupportSet first;
  for (const int threads : {1, 2, 4}) {
    SupportSet s;
    runWithThreads(threads,
                   [&] { s = chooseSupportSet(table.values(), table.classes(), grid, all, 3); });
    if (threads == 1) {
      first = s;
      EXPECT_GT(s.attributes.size(), 3u);
      EXPECT_LT(s.attributes.size(), 100u);
      EXPECT_EQ(s.pairsShort, 0);
    }
    EXPECT_EQ(s.attributes, first.attributes) << threads << " threads";
  }

  std::vector<std::size_t> chosen;
  BuildControl control;
  control.supportChosen = [&](const SupportSet& s) { chosen = s.attributes; };
  const Model model = buildModel(table, parameters, control);  // auto: a set of 3 here
  EXPECT_EQ(chosen, first.attributes);
  ASSERT_FALSE(model.positive().empty());
  for (const PatternSet* side : {&model.positive(), &model.negative()}) {
    for (std::int32_t i = 0; i < side->size(); ++i) {
      for (const std::int32_t attribute : side->pattern(i).map) {
        EXPECT_TRUE(
            std::binary_search(chosen.begin(), chosen.end(), static_cast<std::size_t>(attribute)));
      }
    }
  }
}

// A narrow table keeps every attribute by default: the model is the one of --support all.
TEST(SupportSet, ANarrowTableSearchesEveryAttributeByDefault) {
  LearningParameters automatic;
  LearningParameters all;
  all.supportCover = kSupportAll;
  const TrainingTable table = intake(automatic, generatedTable(60, 30, 5), NumberFormat{});
  bool chosen = false;
  BuildControl control;
  control.supportChosen = [&](const SupportSet&) { chosen = true; };
  const Model a = buildModel(table, automatic, control);
  const Model b = buildModel(table, all);
  EXPECT_FALSE(chosen);
  EXPECT_EQ(a.positive().size(), b.positive().size());
  EXPECT_EQ(a.negative().size(), b.negative().size());
}

}  // namespace
