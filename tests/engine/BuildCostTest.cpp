// A build is weighed before it starts: the memory it needs against what there is, and the
// boxes its search judges against the time that takes.
#include <gtest/gtest.h>

#include <vector>

#include "BuildCost.h"
#include "GeneratedTable.h"
#include "Intake.h"
#include "LadError.h"
#include "ModelBuilding.h"
#include "SubsetRuns.h"
#include "SubsetSearch.h"

namespace {

std::string refusal(const BuildRun& run, std::uint64_t available) {
  try {
    requireAffordable("The build", run, available, "the Grid Size or the Degree");
  } catch (const LadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(BuildCost, CountsEveryPairOfCellsOfEverySubsetOnce) {
  // Subsets {0,1}, {0,2}, {1,2} of bins 3, 4, 2: pairs 6, 10, 3 per coordinate.
  EXPECT_DOUBLE_EQ(estimateBuildCost(100, {3, 4, 2}, 2).boxes, 6 * 10 + 6 * 3 + 10 * 3);
  EXPECT_DOUBLE_EQ(estimateBuildCost(100, {3, 4, 2}, 5).boxes, 6 * 10 * 3);  // all three
  const BuildCost fine = estimateBuildCost(1000000, {1000000}, 1);
  EXPECT_DOUBLE_EQ(fine.boxes, 1e6 * (1e6 + 1) / 2);
  EXPECT_EQ(fine.largestCells, 1000000u);
  // Bins and observation lists grow with the observations, not with observations x bins.
  EXPECT_LT(fine.buildBytes + fine.threadBytes, std::uint64_t{256} << 20);
}

TEST(BuildCost, RefusesWhatCannotFitOrEndAndSaysHowMuch) {
  BuildRun run;
  run.cost = estimateBuildCost(1000000, {1000000}, 1);
  run.threadsEach = 2;
  // 10^6 bins at degree 1: judged boxes in a few minutes, memory in a few dozen MB.
  EXPECT_EQ(refusal(run, std::uint64_t{4} << 30), "");
  EXPECT_EQ(refusal(run, 0), "");  // memory unknown
  const std::string memory = refusal(run, 10 << 20);
  EXPECT_EQ(memory.rfind("The build needs about ", 0), 0u) << memory;
  EXPECT_NE(memory.find("search grids of 1000000 cells on 2 thread(s): "), std::string::npos);
  EXPECT_NE(memory.find("but 10 MB are available; lower the Grid Size or the Degree"),
            std::string::npos)
      << memory;

  run.cost = estimateBuildCost(1000, arrint(60, 1000), 3);
  EXPECT_EQ(refusal(run, 0),
            "The build would judge up to 4.3e21 boxes, up to about 135952 years on 2 thread(s); "
            "lower the Grid Size or the Degree");
}

TEST(BuildCost, BinsAreBoundedByTheGridAndTheDistinctValues) {
  const matreal data = {{1, 5, 0}, {2, 5, 0}, {3, 5, 0}, {2, 5, 0}};
  EXPECT_EQ(largestBinCounts(data, 8), (arrint{3, 1, 1}));
  EXPECT_EQ(largestBinCounts(data, 2), (arrint{2, 1, 1}));
}

TEST(BuildCost, TimesReadAsAUserSaysThem) {
  const std::pair<double, const char*> cases[] = {{4.25, "4.3 seconds"},   {45, "45 seconds"},
                                                  {600, "10 minutes"},     {5400, "1.5 hours"},
                                                  {3 * 86400, "3.0 days"}, {1e12, "31688 years"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(durationText(seconds), text) << seconds;
}

namespace {

// The patterns of every subset of a table, counted the way estimateSearch counts them.
double patternsOfEverySubset(const SearchData& data, std::int32_t attributes, std::int32_t d) {
  SearchScratch scratch;
  SubsetPatterns found;
  double patterns = 0;
  for (std::int64_t i = 0; i < subsetCount(attributes, d); ++i) {
    searchSubset(data, subsetAt(attributes, d, i), scratch, found);
    patterns += static_cast<double>(found.count(found.positive) + found.count(found.negative));
  }
  return patterns;
}

}  // namespace

// The search's patterns are estimated from a sample of its subsets: exactly when the sample
// is every subset, and within a few per cent when it is a small part of them.
TEST(BuildCost, EstimatesTheSearchsPatternsFromASampleOfItsSubsets) {
  LearningParameters parameters;
  parameters.positiveHomogeneity = 0.9;
  parameters.negativeHomogeneity = 0.1;
  const TrainingTable table = intake(parameters, generatedTable(80, 40, 3), NumberFormat{});
  const CutpointGrid grid = CutpointGrid::equalFrequency(table.values(), table.columns(), 8);
  const SearchData data(table, grid, parameters);
  const SearchEstimate small = estimateSearch(data, 20, 2, 1);  // 190 subsets: all searched
  EXPECT_DOUBLE_EQ(small.subsets, 190);
  EXPECT_DOUBLE_EQ(small.patterns, patternsOfEverySubset(data, 20, 2));
  const SearchEstimate large = estimateSearch(data, 40, 3, 1);  // 9,880 subsets, 256 searched
  EXPECT_NEAR(large.patterns / patternsOfEverySubset(data, 40, 3), 1.0, 0.1);
  EXPECT_EQ(estimateSearch(data, 40, 3, 4).patterns, large.patterns);  // any thread count
  EXPECT_GT(estimateSearch(data, 40, 3, 4).bytes, large.bytes);        // more threads' grids
}

// A search that would not fit the memory limit is refused before it starts, with what would.
TEST(BuildCost, ASearchOverTheMemoryLimitIsRefusedWithWhatWouldFit) {
  LearningParameters parameters;
  parameters.degree = 3;
  parameters.supportCover = kSupportAll;
  const TrainingTable table = intake(parameters, generatedTable(30, 1200, 9), NumberFormat{});
  BuildControl control;
  control.memoryLimit = 32 << 20;
  try {
    buildModel(table, parameters, control);
    FAIL() << "not refused";
  } catch (const LadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("subsets of 3 of 1200 attributes would find about"), std::string::npos)
        << message;
    EXPECT_NE(message.find("more than the 32 MB that the memory limit allows; what would "
                           "fit: a Degree of "),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("a support set of 3 (--support 3: "), std::string::npos) << message;
  }
  parameters.supportCover = 3;  // what it offered fits
  EXPECT_NO_THROW(buildModel(table, parameters, control));
}

TEST(BuildCost, MemorySizesReadAsAUserWritesThem) {
  struct Case {
    const char* text;
    std::uint64_t bytes;  // 0: refused
  };
  for (const Case& c : std::vector<Case>{{"512M", 512ull << 20},
                                         {"4G", 4ull << 30},
                                         {"2GB", 2ull << 30},
                                         {"1t", 1ull << 40},
                                         {"1000", 1000},
                                         {"64k", 64ull << 10},
                                         {"0", 0},
                                         {"", 0},
                                         {"-1G", 0},
                                         {"1.5G", 0},
                                         {"4 G", 0},
                                         {"9999999999T", 0},
                                         {"12Q", 0}}) {
    if (c.bytes > 0) {
      EXPECT_EQ(readMemorySize(c.text, "--memory"), c.bytes) << c.text;
    } else {
      EXPECT_THROW(readMemorySize(c.text, "--memory"), LadError) << c.text;
    }
  }
}
