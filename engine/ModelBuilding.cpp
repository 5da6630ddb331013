// The whole build: discretize, search every attribute subset, gather the patterns.
#include "ModelBuilding.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "BuildCost.h"
#include "CellCounters.h"
#include "Description.h"
#include "LadError.h"
#include "NumberText.h"
#include "PatternSelection.h"
#include "PatternSetBuilder.h"
#include "SearchData.h"
#include "SubsetRuns.h"
#include "SubsetSweep.h"
#include "SupportSet.h"
#include "SystemMemory.h"

namespace {

// The literal walk costs about the square of its grid's cells per subset: past this many
// cells a subset would take hours.
constexpr std::uint64_t kLargestLiteralGrid = 1u << 16;

// The largest grid that a subset of `degree` attributes spans must be addressable, and the
// build, with the search's grids for it on every thread, must fit in the memory available and
// end in reasonable time.
void checkGridSize(std::size_t rows, const arrint& sizes, std::int32_t degree, int threads,
                   int processes) {
  arrint largest(sizes);
  std::sort(largest.begin(), largest.end(), std::greater<>());
  largest.resize(std::min(largest.size(), static_cast<std::size_t>(degree)));
  requireAddressableGrid(largest);
  const auto cells = static_cast<std::uint64_t>(gridCellCount(largest));
  if (!fastSearchHandles(largest) && cells > kLargestLiteralGrid) {
    throw LadError("A subset of " + integerText(degree) + " attributes spans a grid of " +
                   integerText(static_cast<std::int64_t>(cells)) +
                   " cells, too many to search in any reasonable time; lower the Grid Size or "
                   "the Degree");
  }
  BuildRun run;
  run.cost = estimateBuildCost(rows, sizes, degree);
  run.threadsEach = threads;
  run.processes = processes;
  requireAffordable("The build", run, "the Grid Size or the Degree");
}

// The memory a build may take: most of what is available, and no more than the control's
// limit.
std::uint64_t memoryAllowed(const BuildControl& control) {
  std::uint64_t allowed = availableMemoryBytes() / 10 * 8;
  if (control.memoryLimit > 0 && (allowed == 0 || control.memoryLimit < allowed)) {
    allowed = control.memoryLimit;
  }
  return allowed;
}

std::string allowedText(const BuildControl& control, std::uint64_t allowed) {
  return byteSize(allowed) + (control.memoryLimit > 0 && allowed == control.memoryLimit
                                  ? " that the memory limit allows"
                                  : " available");
}

// What else would fit when the search does not: a lower degree, a support set, a coarser
// grid, each with its estimate. Only a refused build pays for these estimates.
std::string whatWouldFit(const TrainingTable& table, const LearningParameters& parameters,
                         const CutpointGrid& grid, const std::vector<std::size_t>& candidates,
                         std::int32_t cover, int threads, std::uint64_t allowed) {
  std::vector<std::string> fits;
  auto estimateOver = [&](const CutpointGrid& g, const std::vector<std::size_t>& attributes,
                          std::int32_t degree) {
    const SearchData data(table, g, parameters, attributes);
    return estimateSearch(data, static_cast<std::int32_t>(attributes.size()), degree, threads);
  };
  for (std::int32_t d = parameters.degree - 1; d >= 1; --d) {
    const SearchEstimate e = estimateOver(grid, candidates, d);
    if (e.bytes <= allowed) {
      fits.push_back("a Degree of " + integerText(d) + " (about " + byteSize(e.bytes) + ")");
      break;
    }
  }
  if (cover <= 0 && table.positives() > 0 && table.negatives() > 0) {
    for (const std::int32_t k : {kAutoSupportCover, 1}) {
      const SupportSet support =
          chooseSupportSet(table.values(), table.classes(), grid, candidates, k);
      const SearchEstimate e = estimateOver(grid, support.attributes, parameters.degree);
      if (e.bytes <= allowed) {
        fits.push_back("a support set of " + integerText(k) + " (--support " + integerText(k) +
                       ": " + integerText(static_cast<std::int64_t>(support.attributes.size())) +
                       " attributes, about " + byteSize(e.bytes) + ")");
        break;
      }
    }
  }
  if (parameters.gridSize > 2) {
    const std::int32_t smaller = std::max(2, parameters.gridSize / 2);
    const CutpointGrid coarser =
        parameters.discretization == Discretization::ClassAware
            ? CutpointGrid::classAware(table.values(), table.classes(), table.columns(), smaller)
            : CutpointGrid::equalFrequency(table.values(), table.columns(), smaller);
    const SearchEstimate e = estimateOver(coarser, candidates, parameters.degree);
    if (e.bytes <= allowed) {
      fits.push_back("a Grid Size of " + integerText(smaller) + " (about " + byteSize(e.bytes) +
                     ")");
    }
  }
  if (fits.empty()) {
    return "raise the homogeneity or prevalence thresholds, or lower the Degree or the Grid "
           "Size";
  }
  std::string text = "what would fit: ";
  for (std::size_t i = 0; i < fits.size(); ++i) text += (i == 0 ? "" : ", or ") + fits[i];
  return text;
}

// Refuses, before it starts, a search whose patterns and grids would not fit in the memory
// allowed.
void requireSearchFits(const SearchData& data, const TrainingTable& table,
                       const LearningParameters& parameters, const CutpointGrid& grid,
                       const std::vector<std::size_t>& searched, std::int32_t cover, int threads,
                       const BuildControl& control) {
  const std::uint64_t allowed = memoryAllowed(control);
  if (allowed == 0 || searched.empty()) return;
  const auto attributes = static_cast<std::int32_t>(searched.size());
  // A search that would fit with a pattern per cell of every subset's grid on both sides
  // fits without sampling: the small builds pay nothing for the estimate.
  const BuildCost cost = estimateBuildCost(data.rows(), data.sizes, parameters.degree);
  const double subsets =
      static_cast<double>(subsetCount(attributes, std::min(parameters.degree, attributes)));
  const double roomy =
      static_cast<double>(cost.buildBytes) + threads * static_cast<double>(cost.threadBytes) +
      subsets * 2.0 * static_cast<double>(cost.largestCells) *
          (2.0 * (12.0 * parameters.degree + 28) + static_cast<double>(data.rows()) / 8);
  if (roomy <= static_cast<double>(allowed)) return;
  const SearchEstimate estimate = estimateSearch(data, attributes, parameters.degree, threads);
  if (estimate.bytes <= allowed) return;
  // The attributes the search would take without the support set, for the alternatives.
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < table.columns(); ++k) {
    if (parameters.discretization == Discretization::EqualFrequency || grid.binCount(k) > 1) {
      candidates.push_back(k);
    }
  }
  throw LadError(
      "The search of " + countText(estimate.subsets) + " subsets of " +
      integerText(std::min(parameters.degree, attributes)) + " of " + integerText(attributes) +
      " attributes would find about " + countText(estimate.patterns) + " patterns and hold about " +
      byteSize(estimate.bytes) + ", more than the " + allowedText(control, allowed) + "; " +
      whatWouldFit(table, parameters, grid, cover > 0 ? searched : candidates, cover, threads,
                   allowed));
}

// Stops a build whose patterns outgrow the memory that was available when it started.
class PatternMemoryGuard {
 public:
  PatternMemoryGuard(std::size_t rows, std::uint64_t limit) : limit_(limit), rows_(rows) {}
  // The patterns themselves, and the bits of which observation each covers, which writing
  // NAME.PAT takes.
  void check(const PatternSet& positive, const PatternSet& negative) const {
    const std::uint64_t patterns =
        static_cast<std::uint64_t>(positive.size()) + static_cast<std::uint64_t>(negative.size());
    const std::uint64_t held = positive.bytes() + negative.bytes() + patterns / 8 * rows_;
    if (limit_ > 0 && held > limit_) {
      throw LadError(
          "The patterns found so far and the record of which observations they "
          "cover take " +
          byteSize(held) +
          ", more than the memory available for them; raise the homogeneity or "
          "prevalence thresholds, or lower the Degree or the Grid Size");
    }
  }

 private:
  std::uint64_t limit_;
  std::uint64_t rows_;
};

// Both sides of each subset as prepared on its searching thread, kept until the in-order take
// reaches them: no more than the subsets that the search has ahead of the take.
class PreparedSubsets {
 public:
  using Both = std::array<PatternSetBuilder::Prepared, 2>;

  void put(std::int64_t index, std::unique_ptr<Both> both) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ready_.emplace(index, std::move(both));
  }
  // Those of the subset at index, or null when it was not prepared.
  std::unique_ptr<Both> take(std::int64_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = ready_.find(index);
    if (found == ready_.end()) return nullptr;
    std::unique_ptr<Both> both = std::move(found->second);
    ready_.erase(found);
    return both;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::int64_t, std::unique_ptr<Both>> ready_;
};

// Reports the wall time of each step of a build to the control's stepTimed.
class StepClock {
 public:
  explicit StepClock(const BuildControl& control) : control_(control) {}
  void lap(const char* step) const {
    const auto now = std::chrono::steady_clock::now();
    if (control_.stepTimed) {
      control_.stepTimed(step, std::chrono::duration<double>(now - last_).count());
    }
    last_ = now;
  }

 private:
  const BuildControl& control_;
  mutable std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// A pattern source that may also hand each subset's patterns, with its position in the
// subset order, to prepare on the thread that found them.
using PreparingSource =
    std::function<void(const SearchData& data, std::int32_t attributes, std::int32_t degree,
                       const TakePatterns& prepare, const TakeSubset& take)>;

Model buildFrom(const TrainingTable& table, const LearningParameters& parameters,
                const BuildControl& control, const PreparingSource& source);

}  // namespace

Model buildModel(const TrainingTable& table, const LearningParameters& parameters,
                 const BuildControl& control) {
  return buildFrom(table, parameters, control,
                   [&](const SearchData& data, std::int32_t attributes, std::int32_t degree,
                       const TakePatterns& prepare, const TakeSubset& take) {
                     searchEverySubset(data, attributes, degree, control, prepare,
                                       [&](std::int64_t, const arrint& map,
                                           const SubsetPatterns& found) { take(map, found); });
                   });
}

Model buildModel(const TrainingTable& table, const LearningParameters& parameters,
                 const BuildControl& control, const PatternSource& source) {
  return buildFrom(
      table, parameters, control,
      [&](const SearchData& data, std::int32_t attributes, std::int32_t degree, const TakePatterns&,
          const TakeSubset& take) { source(data, attributes, degree, take); });
}

namespace {

Model buildFrom(const TrainingTable& table, const LearningParameters& parameters,
                const BuildControl& control, const PreparingSource& source) {
  const StepClock clock(control);
  const std::int32_t degree = parameters.degree;
  if (degree < 1) throw LadError("Degree must be at least 1 (it is " + integerText(degree) + ")");
  const std::size_t columns = table.columns();
  CutpointGrid grid =
      parameters.discretization == Discretization::ClassAware
          ? CutpointGrid::classAware(table.values(), table.classes(), columns, parameters.gridSize)
          : CutpointGrid::equalFrequency(table.values(), columns, parameters.gridSize);
  std::vector<std::string> names = attributeNames(table.attributeLine());
  if (names.size() < columns) {
    throw LadError("The header names " + integerText(static_cast<std::int64_t>(names.size())) +
                   " attribute(s) (" + table.attributeLine() + ") for " +
                   integerText(static_cast<std::int64_t>(columns)) +
                   " attribute columns; an attribute name must not begin with \"Class\"");
  }
  // Class-aware cut points leave an attribute whose classes do not change with its values a
  // single bin, where it can constrain nothing: the search leaves it out. Equal-frequency
  // bins search every attribute, as they always have.
  std::vector<std::size_t> searched;
  for (std::size_t k = 0; k < columns; ++k) {
    if (parameters.discretization == Discretization::EqualFrequency || grid.binCount(k) > 1) {
      searched.push_back(k);
    }
  }
  clock.lap("discretize");
  // A support set narrows the search to the attributes that tell the classes apart. A table
  // without both classes has no pair to tell apart, and keeps every attribute.
  const std::int32_t cover = supportCoverFor(parameters.supportCover, table.rows(), columns);
  if (cover > 0 && table.positives() > 0 && table.negatives() > 0) {
    SupportSet support;
    runWithThreads(control.threads, [&] {
      support = chooseSupportSet(table.values(), table.classes(), grid, searched, cover);
    });
    searched = support.attributes;
    if (control.supportChosen) control.supportChosen(support);
  }
  clock.lap("support");
  const arrint gridSizes = grid.binCounts();
  arrint sizes;
  for (const std::size_t k : searched) sizes.push_back(gridSizes[k]);
  // The search runs on no more threads than there are cores, whatever it is told.
  const int threads =
      control.threads > 0 ? std::min(control.threads, defaultThreadCount()) : defaultThreadCount();
  checkGridSize(table.rows(), sizes, degree, threads, control.processes);
  const SearchData data(table, grid, parameters, searched);
  // Both sides are described by the same texts, which the model keeps with them.
  const auto texts = std::make_shared<const CutpointTexts>(grid.cutpoints(), table.format());
  PatternSet positive(texts, names.size());
  PatternSet negative(texts, names.size());
  PatternSetBuilder positives(positive);
  PatternSetBuilder negatives(negative);
  requireSearchFits(data, table, parameters, grid, searched, cover, threads, control);
  const PatternMemoryGuard memory(table.rows(), memoryAllowed(control));
  // The attribute numbers of a subset's positions among the searched attributes.
  auto attributesOf = [&](const arrint& map, arrint& attributes) {
    attributes.resize(map.size());
    for (std::size_t i = 0; i < map.size(); ++i) {
      attributes[i] = static_cast<std::int32_t>(searched[static_cast<std::size_t>(map[i])]);
    }
  };
  PreparedSubsets prepared;
  runWithThreads(control.threads, [&] {
    arrint attributes;
    std::int64_t index = 0;  // of the subset that take has next, in the subset order
    // A table of which no attribute can be searched has no subsets, and no patterns.
    if (!searched.empty())
      source(
          data, static_cast<std::int32_t>(searched.size()), degree,
          [&](std::int64_t at, const arrint& map, const SubsetPatterns& found) {
            arrint mine;
            attributesOf(map, mine);
            auto both = std::make_unique<PreparedSubsets::Both>();
            positives.prepare(found.positive, found.dims, mine, (*both)[0]);
            negatives.prepare(found.negative, found.dims, mine, (*both)[1]);
            prepared.put(at, std::move(both));
          },
          [&](const arrint& map, const SubsetPatterns& found) {
            attributesOf(map, attributes);
            if (const auto both = prepared.take(index++)) {
              positives.take(found.positive, found.dims, attributes, (*both)[0]);
              negatives.take(found.negative, found.dims, attributes, (*both)[1]);
            } else {
              positives.take(found.positive, found.dims, attributes);
              negatives.take(found.negative, found.dims, attributes);
            }
            memory.check(positive, negative);
          });
    clock.lap("search and merge");
    // One side after the other, each on every thread: the order of one side takes memory
    // beside the patterns until it is done.
    positives.finish();
    negatives.finish();
    clock.lap("order");
  });
  Model model(std::move(names), std::move(grid), std::move(positive), std::move(negative),
              table.format());
  if (parameters.coverTarget <= 0) return model;
  SelectionCounts counts;
  Model selected = selectPatterns(model, table, parameters.coverTarget, &counts);
  if (control.selected) control.selected(counts);
  return selected;
}

}  // namespace
