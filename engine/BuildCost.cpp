/*
 * Estimates the memory and time a build will need before it starts, and refuses a run that would
 * exceed either limit. estimateBuildCost turns the row count and each attribute's bin count into
 * bytes and a count of boxes. largestBinCounts and searchedBinCounts supply those bin counts, and
 * estimateSearch adds the patterns' memory by searching a sample of subsets. requireAffordable
 * checks a BuildRun against the available memory and against kBoxesPerSecond, and words its
 * refusal with byteSize, countText and durationText. readMemorySize reads a user's limit.
 */
#include "BuildCost.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "CellCounters.h"
#include "CutpointGrid.h"
#include "LadError.h"
#include "NumberText.h"
#include "SubsetRuns.h"
#include "SubsetSearch.h"
#include "SupportSet.h"
#include "SystemMemory.h"

std::string countText(double count) {
  // Below a million the count is truncated to an integer. Above it keeps one decimal of the
  // mantissa: 5.04e11 gives exponent 11, mantissa 5.04, 50 tenths, and the text "5.0e11".
  if (count < 1e6) return integerText(static_cast<std::int64_t>(count));
  const int exponent = static_cast<int>(std::floor(std::log10(count)));
  const double mantissa = count / std::pow(10.0, exponent);
  const auto tenths = static_cast<int>(std::lround(mantissa * 10));
  return integerText(tenths / 10) + "." + integerText(tenths % 10) + "e" + integerText(exponent);
}

BuildCost estimateBuildCost(std::size_t rows, const arrint& sizes, std::int32_t degree) {
  BuildCost cost;
  const std::uint64_t n = rows;
  const std::uint64_t columns = sizes.size();
  std::uint64_t cutpoints = 0;
  for (const std::int32_t size : sizes) cutpoints += static_cast<std::uint64_t>(size);
  // The bins of every observation (a row each, with its vector's header and heap block), the
  // sort of one attribute's values, the cutpoints, the search's copy of the bins and the
  // classes, and the acceptance tables indexed by box size. Measured peaks are about twice
  // these arrays' sizes (the lists grow by doubling), so they count twice.
  cost.buildBytes = 2 * (n * (columns * 4 + 40) + n * 16 + cutpoints * 8 + columns * 40 +
                         columns * n * 4 + n * 8 + (n + 1) * 16);

  // d is the degree clamped to 0 through the attribute count. A thread's grids are sized for the d
  // attributes with the most bins, the largest grid any subset can have.
  const std::size_t d = std::min(sizes.size(), static_cast<std::size_t>(std::max(degree, 0)));
  arrint largest(sizes);
  std::sort(largest.begin(), largest.end(), std::greater<>());
  largest.resize(d);
  const std::int64_t cells = gridCellCount(largest);
  // A negative count from gridCellCount is recorded as 0 cells.
  cost.largestCells = cells < 0 ? 0 : static_cast<std::uint64_t>(cells);
  // A thread's grids for the largest subset, and each observation's cell.
  cost.threadBytes = cost.largestCells * searchBytesPerCell(largest) + n * 8;

  // The sum over subsets of the product of n (n + 1) / 2: the elementary symmetric polynomial
  // of degree d of those terms, built one attribute at a time.
  std::vector<double> sums(d + 1, 0.0);
  // sums[k] holds the degree-k polynomial over the attributes seen so far. k runs downward so that
  // each attribute enters a product at most once. For sizes {2, 3} at degree 2, pairs are 3 and 6,
  // sums go from [1,3,0] to [1,9,18], and 18 boxes are counted.
  sums[0] = 1;
  for (const std::int32_t size : sizes) {
    const double pairs = static_cast<double>(size) * (static_cast<double>(size) + 1) / 2;
    for (std::size_t k = d; k >= 1; --k) sums[k] += sums[k - 1] * pairs;
  }
  // At degree 0 no box is judged, although sums[0] is 1.
  cost.boxes = d == 0 ? 0 : sums[d];
  return cost;
}

arrint largestBinCounts(const matreal& data, std::int32_t gridSize) {
  // The column count comes from the first row. A row too short for column k adds nothing to that
  // column, and an empty table gives no counts.
  const std::size_t columns = data.empty() ? 0 : data[0].size();
  arrint counts(columns, 0);
  std::vector<double> values;
  for (std::size_t k = 0; k < columns; ++k) {
    values.clear();
    for (const arrreal& row : data) {
      if (k < row.size()) values.push_back(row[k]);
    }
    std::sort(values.begin(), values.end());
    const auto distinct = std::unique(values.begin(), values.end()) - values.begin();
    // The distinct values are clamped to 1 through the grid size, so a constant column still
    // counts 1 bin.
    counts[k] = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::max<std::int64_t>(distinct, 1), std::max(gridSize, 1)));
  }
  return counts;
}

arrint searchedBinCounts(const TrainingTable& table, const LearningParameters& parameters) {
  const std::int32_t cover =
      supportCoverFor(parameters.supportCover, table.rows(), table.columns());
  // With no support cover, or with one class absent, the estimate falls back to every attribute at
  // its largest bin count.
  if (cover <= 0 || table.positives() == 0 || table.negatives() == 0) {
    return largestBinCounts(table.values(), parameters.gridSize);
  }
  const CutpointGrid grid =
      parameters.discretization == Discretization::ClassAware
          ? CutpointGrid::classAware(table.values(), table.classes(), table.columns(),
                                     parameters.gridSize)
          : CutpointGrid::equalFrequency(table.values(), table.columns(), parameters.gridSize);
  // Only attributes that the grid splits into more than one bin are offered to the support set.
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < table.columns(); ++k) {
    if (grid.binCount(k) > 1) candidates.push_back(k);
  }
  const SupportSet support =
      chooseSupportSet(table.values(), table.classes(), grid, candidates, cover);
  arrint sizes;
  for (const std::size_t k : support.attributes) sizes.push_back(grid.binCount(k));
  return sizes;
}

SearchEstimate estimateSearch(const SearchData& data, std::int32_t attributes, std::int32_t degree,
                              int threads) {
  SearchEstimate estimate;
  const std::int32_t d = std::min(attributes, std::max(degree, 0));
  // A degree of 0 or less, or no attributes, leaves every estimate at 0.
  if (d <= 0) return estimate;
  const std::int64_t subsets = subsetCount(attributes, d);
  estimate.subsets = static_cast<double>(subsets);
  // Enough subsets that the patterns per subset are known to a few per cent, few enough
  // that a degree-3 sample of a wide table takes milliseconds.
  constexpr std::int64_t kSample = 256;
  const std::int64_t sample = std::min(subsets, kSample);
  SearchScratch scratch;
  SubsetPatterns found;
  double patterns = 0;
  for (std::int64_t i = 0; i < sample; ++i) {
    // Sample i takes the subset at floor(i * subsets / sample), so the samples spread over the
    // subset order. With 1000 subsets, i = 1 takes subset 3. The min keeps double rounding from
    // reaching subsets.
    const auto index = static_cast<std::int64_t>(
        static_cast<double>(i) * static_cast<double>(subsets) / static_cast<double>(sample));
    const arrint map = subsetAt(attributes, d, std::min(index, subsets - 1));
    arrint dims;
    for (const std::int32_t k : map) dims.push_back(data.sizes[static_cast<std::size_t>(k)]);
    // Each subset uses the fast kernel only when its bin counts allow it, and the literal walk
    // otherwise.
    if (fastSearchHandles(dims)) {
      searchSubset(data, map, scratch, found);
    } else {
      literalSearchSubset(data, map, found);
    }
    patterns += static_cast<double>(found.count(found.positive) + found.count(found.negative));
  }
  // The mean pattern count per sampled subset, scaled to every subset.
  estimate.patterns = sample > 0 ? patterns / static_cast<double>(sample) * estimate.subsets : 0;
  const BuildCost cost = estimateBuildCost(data.rows(), data.sizes, d);
  // A pattern's corners and entry in its set (PatternSet), the same again while the sets are
  // put in order, and a bit per observation for the record of what it covers.
  const double perPattern = 2.0 * (12.0 * d + 28) + static_cast<double>(data.rows()) / 8;
  const double bytes =
      static_cast<double>(cost.buildBytes) +
      static_cast<double>(std::max(threads, 1)) * static_cast<double>(cost.threadBytes) +
      estimate.patterns * perPattern;
  // Values at or above 1.8e19 lie near or past the largest uint64. They are saturated, because
  // converting an out-of-range double to an integer is undefined.
  estimate.bytes = bytes >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                                   : static_cast<std::uint64_t>(bytes);
  return estimate;
}

std::uint64_t readMemorySize(const std::string& text, const std::string& option) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string unit = text.substr(digits);
  // A two-letter unit ending in B loses the B, so "2GB" is read as "G".
  if (unit.size() == 2 && (unit[1] == 'B' || unit[1] == 'b')) unit.pop_back();
  int shift = -1;
  if (unit.empty() || unit == "B" || unit == "b") shift = 0;
  if (unit == "K" || unit == "k") shift = 10;
  if (unit == "M" || unit == "m") shift = 20;
  if (unit == "G" || unit == "g") shift = 30;
  if (unit == "T" || unit == "t") shift = 40;
  std::uint64_t value = 0;
  // At most 12 digits keeps the value below 10^12, so the digit loop cannot overflow. The shift
  // check then refuses, for example, 999999999999T.
  bool fits = digits > 0 && digits <= 12;
  for (std::size_t i = 0; fits && i < digits; ++i) value = value * 10 + (text[i] - '0');
  if (fits && shift > 0 && value > (std::numeric_limits<std::uint64_t>::max() >> shift)) {
    fits = false;
  }
  // No digits, an unknown unit, too many digits, overflow and 0 all raise the same message.
  if (!fits || shift < 0 || value == 0) {
    throw LadError(option + ": " + quotedForMessage(text) +
                   " is not a memory size; give a whole number of bytes above 0 with an "
                   "optional unit K, M, G or T, such as 512M or 4G");
  }
  return value << shift;
}

void requireAffordable(const std::string& what, const BuildRun& run, std::uint64_t available,
                       const std::string& advice) {
  // threads counts every thread running at once: threads per build times builds at once. With 4
  // each, 2 at once and 1 MB per thread, the grids take 8 MB.
  const auto threads = static_cast<std::uint64_t>(std::max(run.threadsEach, 1)) *
                       static_cast<std::uint64_t>(std::max(run.atOnce, 1));
  const std::uint64_t grids = threads * run.cost.threadBytes;
  const std::uint64_t need =
      static_cast<std::uint64_t>(std::max(run.atOnce, 1)) * run.cost.buildBytes + grids +
      run.extraBytes;
  // An available size of 0 means unknown and skips the memory check.
  if (available > 0 && need > available) {
    std::string parts =
        "search grids of " + integerText(static_cast<std::int64_t>(run.cost.largestCells)) +
        " cells on " + integerText(static_cast<std::int64_t>(threads)) +
        " thread(s): " + byteSize(grids) + "; the bins of " + integerText(std::max(run.atOnce, 1)) +
        " build(s): " + byteSize(need - grids - run.extraBytes);
    if (run.extraBytes > 0) parts += "; results: " + byteSize(run.extraBytes);
    throw LadError(what + " needs about " + byteSize(need) + " of memory (" + parts + "), but " +
                   byteSize(available) + " are available; lower " + advice);
  }
  // Time is the boxes of every build over the speed of every thread on every process. For example,
  // 1e15 boxes on 8 threads and 1 process take 1e15 / (5e8 * 8) = 250,000 seconds, about 2.9 days,
  // which is under the 7-day limit.
  const double boxes = run.cost.boxes * static_cast<double>(std::max<std::int64_t>(run.builds, 1));
  const double everyThread =
      static_cast<double>(threads) * static_cast<double>(std::max(run.processes, 1));
  const double seconds = boxes / (kBoxesPerSecond * everyThread);
  if (seconds > kLongestSearchSeconds) {
    throw LadError(what + " would judge up to " + countText(boxes) + " boxes, up to about " +
                   durationText(seconds) + " on " +
                   integerText(static_cast<std::int64_t>(everyThread)) + " thread(s); lower " +
                   advice);
  }
}

void requireAffordable(const std::string& what, const BuildRun& run, const std::string& advice) {
  requireAffordable(what, run, availableMemoryBytes(), advice);
}

std::string durationText(double seconds) {
  const auto rounded = [](double value, const char* unit) {
    if (value < 10) {
      const auto tenths = static_cast<std::int64_t>(std::lround(value * 10));
      return integerText(tenths / 10) + "." + integerText(tenths % 10) + " " + unit;
    }
    return integerText(static_cast<std::int64_t>(std::lround(value))) + " " + unit;
  };
  if (seconds < 60) return rounded(seconds, "seconds");
  if (seconds < 3600) return rounded(seconds / 60, "minutes");
  if (seconds < 48 * 3600) return rounded(seconds / 3600, "hours");
  if (seconds < 1000 * 86400) return rounded(seconds / 86400, "days");
  return countText(seconds / (365.25 * 86400)) + " years";
}
