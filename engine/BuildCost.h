// What a build will take, estimated from the table's size and bins before the search starts,
// so that a build that cannot fit in memory or end in reasonable time is refused at once.
#pragma once

#include <cstdint>
#include <string>

#include "ArrayTypes.h"
#include "LearningParameters.h"
#include "SearchData.h"
#include "TrainingTable.h"

struct BuildCost {
  std::uint64_t buildBytes = 0;   // per build: bins, observation lists, acceptance tables
  std::uint64_t threadBytes = 0;  // per search thread: the largest subset's grids
  std::uint64_t largestCells = 0;
  double boxes = 0;  // boxes the search judges at most, over every subset
};

// The cost of a build over `rows` observations whose attributes have these bin counts, at
// `degree`. A box is judged for each pair of cells of a subset's grid, one at or above the
// other in every coordinate: prod n (n + 1) / 2 over the subset's bin counts n, summed over the
// subsets. The search skips part of them; none is counted twice.
BuildCost estimateBuildCost(std::size_t rows, const arrint& sizes, std::int32_t degree);

// The most bins each attribute of `data` can have at this grid size, on any part of its rows:
// the grid size, or its distinct values when they are fewer.
arrint largestBinCounts(const matreal& data, std::int32_t gridSize);

// The bin counts of the attributes that a build of `table` with these parameters searches, at
// most: every attribute's (largestBinCounts), or with a support set, those of the support set
// chosen on the whole table (a fold of a cross-validation chooses its own from fewer rows,
// about as large or smaller). Runs on the caller's runWithThreads threads.
arrint searchedBinCounts(const TrainingTable& table, const LearningParameters& parameters);

// What the search of every subset will hold at its peak, estimated before it starts.
struct SearchEstimate {
  double subsets = 0;
  double patterns = 0;      // of both sides, from a sample of the subsets
  std::uint64_t bytes = 0;  // the build's arrays, the search grids of every thread, the patterns
};

// Estimates the search of every subset of `degree` of the `attributes` attributes of `data` on
// `threads` threads by searching a fixed sample of the subsets, spread evenly over the subset
// order, and counting their patterns: a fraction of a second, the same at any thread count.
// Each pattern found is held with its corners, its description's entry and the record of which
// of the observations it covers.
SearchEstimate estimateSearch(const SearchData& data, std::int32_t attributes, std::int32_t degree,
                              int threads);

// The bytes that a memory limit of this text stands for: a whole number with an optional unit
// K, M, G or T (powers of 1024, "B" after it or not: 512M, 4G, 2GB); raises LadError naming
// `option` and what it takes for anything else, 0 included.
std::uint64_t readMemorySize(const std::string& text, const std::string& option);

// The search's speed, in judged boxes per second and thread, measured on the development
// machine: 1.1e9 at degree 1 over 10^5 bins, 5.3e8 at degree 2 over 200 bins.
constexpr double kBoxesPerSecond = 5e8;
// Past this estimate a build is refused. The estimate counts every box that the search could
// judge; pruning skips many when patterns are rare (a 2,000-attribute degree-3 search estimated
// at 17 hours took 2.4), so only a run that would still take days is refused.
constexpr double kLongestSearchSeconds = 7 * 86400;

// What a run of builds asks: `builds` builds of this cost, `atOnce` of them at a time, each on
// `threadsEach` threads, plus `extraBytes` held for their results.
struct BuildRun {
  BuildCost cost;
  int threadsEach = 1;
  int atOnce = 1;
  std::int64_t builds = 1;
  std::uint64_t extraBytes = 0;
  int processes = 1;  // machines that share the search, each with its own memory
};

// Refuses a run that could not fit in `available` bytes of memory (0: unknown) or would take
// hours, saying how much and what to lower: `what` names the work in the message ("The
// build"), `advice` what to lower ("the Grid Size or the Degree").
void requireAffordable(const std::string& what, const BuildRun& run, std::uint64_t available,
                       const std::string& advice);
// The same with the memory this process can have now.
void requireAffordable(const std::string& what, const BuildRun& run, const std::string& advice);

// A count for messages: the plain number below a million, "5.0e11" from there.
std::string countText(double count);

// A time for messages: "40 seconds", "12 minutes", "3.5 hours", "9 days".
std::string durationText(double seconds);
