/*
 * Weighs a model's patterns with a linear program solved by CLP, using column generation.
 * weighPatterns checks the penalty and the target and gathers the rows of class 0 or 1 into a
 * Coverage over the model's coverage bits. It then fixes the margin target and builds a
 * MarginProgram with one shortfall column per row, seeded with each side's best-covering patterns.
 * Solving and pricing then alternate until no outside pattern has a negative reduced cost, or the
 * round limit is reached. Patterns are numbered globally: positive ones from 0 to positives - 1,
 * then the negative ones. Patterns of zero weight are dropped, and the rest form a new Model that
 * carries the weights.
 */
#include "MarginTheory.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "LadError.h"
#include "ModelBuilding.h"
#include "PatternCoverage.h"

namespace {

// Patterns each side starts the program with, and the most taken in per round of column
// generation: small enough that each solve takes milliseconds, large enough that few rounds
// are needed.
constexpr std::size_t kFirstColumns = 1000;
constexpr std::size_t kColumnsPerRound = 500;
// When the limit is hit, the weights are the optimum over the columns taken in so far, not over
// every pattern.
constexpr int kMostRounds = 500;
// A weight or reduced cost this close to 0 is 0: the solver's own tolerances are about 1e-7.
constexpr double kZeroWeight = 1e-9;
constexpr double kPricingTolerance = 1e-9;
// The margin target when equal weights leave half the rows or more on the wrong side.
constexpr double kSmallestTarget = 0.05;

// The training rows of class 0 or 1, and per pattern the rows it covers, as the program needs
// them: row r of the program is table row rows[r].
struct Coverage {
  std::vector<std::size_t> rows;
  // Runs parallel to rows: true for a row of class 1.
  std::vector<bool> positiveRow;
  // The table's coverage bits, rows in table order (PatternCoverage).
  const PatternCoverage* bits = nullptr;

  // Tests bit j of the row's coverage words, which is word j / 64, bit j % 64. For example,
  // pattern 70 is bit 6 of word 1.
  bool covers(std::size_t r, std::size_t j) const {
    return ((bits->row(rows[r])[j / 64] >> (j % 64)) & 1U) != 0;
  }
};

// For each row, counts the covered positive patterns (p) and negative patterns (n) by walking the
// set bits. word &= word - 1 clears the lowest set bit, and countr_zero gives its index. The row
// is scored with scoreFromCounts, the score is signed by the row's class, and the median is
// floored at kSmallestTarget. For example, margins {-0.2, 0.1, 0.3, 0.5} give (0.1 + 0.3) / 2 =
// 0.2, while {-0.4, -0.1, 0.3} give -0.1, which is raised to 0.05.
double medianMargin(const Coverage& c, std::int32_t positives, std::int32_t negatives) {
  std::vector<double> margins;
  margins.reserve(c.rows.size());
  const std::size_t words = (c.bits->patterns() + 63) / 64;
  const auto firstNegative = static_cast<std::size_t>(positives);
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    std::int32_t p = 0;
    std::int32_t n = 0;
    const std::uint64_t* row = c.bits->row(c.rows[r]);
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t word = row[w]; word != 0; word &= word - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
        ++(j < firstNegative ? p : n);
      }
    }
    const double score = scoreFromCounts(p, positives, n, negatives);
    margins.push_back(c.positiveRow[r] ? score : -score);
  }
  // With no rows of class 0 or 1 there is no median, and the floor itself is returned.
  if (margins.empty()) return kSmallestTarget;
  std::sort(margins.begin(), margins.end());
  const std::size_t half = margins.size() / 2;
  const double median =
      margins.size() % 2 == 1 ? margins[half] : (margins[half - 1] + margins[half]) / 2;
  return std::max(median, kSmallestTarget);
}

// Layout of the program. Rows 0..R-1 are margin rows, each bounded below by the target. Rows R and
// R+1 cap the positive and the negative weights at a sum of 1. Columns 0..R-1 are shortfalls; the
// pattern columns follow in the order they were added.
class MarginProgram {
 public:
  MarginProgram(const Coverage& coverage, std::size_t positives, std::size_t patterns,
                double target, double penalty)
      : c_(coverage), positives_(positives), patterns_(patterns), penalty_(penalty) {
    const std::size_t rows = c_.rows.size();
    sumRow_ = static_cast<int>(rows);
    lp_.setLogLevel(0);
    lp_.resize(static_cast<int>(rows) + 2, 0);
    for (std::size_t r = 0; r < rows; ++r) {
      // A margin row has no upper bound: a row may score well past the target.
      lp_.rowLower()[r] = target;
      lp_.rowUpper()[r] = COIN_DBL_MAX;
    }
    for (int side = 0; side < 2; ++side) {
      // The sum rows need no lower bound, because every pattern column is already at least 0.
      lp_.rowLower()[sumRow_ + side] = -COIN_DBL_MAX;
      lp_.rowUpper()[sumRow_ + side] = 1.0;
    }
    // The shortfall of each row: its own column, at a cost of 1/rows.
    std::vector<double> lower(rows, 0.0);
    std::vector<double> upper(rows, COIN_DBL_MAX);
    // A cost of 1/rows on each shortfall makes the objective's first term the mean shortfall. With
    // no rows, these vectors are empty.
    std::vector<double> cost(rows, 1.0 / static_cast<double>(rows));
    // Column i's entries run from starts[i] to starts[i + 1]. Shortfall column r has a single 1,
    // in margin row r.
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index;
    std::vector<double> element(rows, 1.0);
    for (std::size_t r = 0; r < rows; ++r) {
      index.push_back(static_cast<int>(r));
      starts.push_back(static_cast<CoinBigIndex>(r + 1));
    }
    lp_.addColumns(static_cast<int>(rows), lower.data(), upper.data(), cost.data(), starts.data(),
                   index.data(), element.data());
    // Marks the patterns that already have a column, so that pricing skips them.
    inProgram_.assign(patterns, false);
  }

  // Adds the patterns' columns (global pattern numbers, positive ones first).
  void add(const std::vector<std::size_t>& chosen) {
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index;
    std::vector<double> element;
    for (const std::size_t j : chosen) {
      const bool positivePattern = j < positives_;
      for (std::size_t r = 0; r < c_.rows.size(); ++r) {
        if (!c_.covers(r, j)) continue;
        index.push_back(static_cast<int>(r));
        // The coefficient is +1 when the pattern's side matches the row's class. For a positive
        // row, a positive pattern adds +w to the score; for a negative row, the constraint uses
        // -score, so a negative pattern's -v also counts as +1.
        element.push_back(positivePattern == c_.positiveRow[r] ? 1.0 : -1.0);
      }
      // A 1 on its side's sum row keeps sum w <= 1 and sum v <= 1.
      index.push_back(sumRow_ + (positivePattern ? 0 : 1));
      element.push_back(1.0);
      starts.push_back(static_cast<CoinBigIndex>(index.size()));
      // Maps each pattern column, in order of addition, to its global pattern number; weights()
      // reads the solution in this order.
      columnPattern_.push_back(j);
      inProgram_[j] = true;
    }
    const std::vector<double> lower(chosen.size(), 0.0);
    const std::vector<double> upper(chosen.size(), COIN_DBL_MAX);
    const std::vector<double> cost(chosen.size(), penalty_);
    lp_.addColumns(static_cast<int>(chosen.size()), lower.data(), upper.data(), cost.data(),
                   starts.data(), index.data(), element.data());
  }

  void solve() {
    lp_.primal();
    // Any CLP status other than 0 (optimal) is raised as a failure.
    if (lp_.status() != 0) {
      throw LadError("The linear program of the margin theory was not solved (solver status " +
                     std::to_string(lp_.status()) + ")");
    }
  }

  // The patterns outside the program whose reduced cost is negative, most negative first, at
  // most `most` of them.
  std::vector<std::size_t> priced(std::size_t most) const {
    const double* dual = lp_.dualRowSolution();
    std::vector<double> gain(patterns_, 0.0);  // sum of a_rj * y_r over the margin rows
    const std::size_t words = (patterns_ + 63) / 64;
    for (std::size_t r = 0; r < c_.rows.size(); ++r) {
      const double y = dual[r];
      // A row whose dual is 0 adds nothing to any gain, so its bit walk is skipped.
      if (y == 0.0) continue;
      const std::uint64_t* row = c_.bits->row(c_.rows[r]);
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t word = row[w]; word != 0; word &= word - 1) {
          const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
          gain[j] += (j < positives_) == c_.positiveRow[r] ? y : -y;
        }
      }
    }
    std::vector<std::pair<double, std::size_t>> negative;
    for (std::size_t j = 0; j < patterns_; ++j) {
      if (inProgram_[j]) continue;
      // The reduced cost is the column's cost minus the duals times its coefficients. For example,
      // with penalty 0.01, a sum-row dual of 0 and a gain of 0.05, it is -0.04, so the pattern is
      // taken in.
      const double reduced = penalty_ - dual[sumRow_ + (j < positives_ ? 0 : 1)] - gain[j];
      if (reduced < -kPricingTolerance) negative.emplace_back(reduced, j);
    }
    const std::size_t keep = std::min(most, negative.size());
    // The pairs sort by reduced cost and then by pattern number, so ties are broken the same way
    // on every run.
    std::partial_sort(negative.begin(), negative.begin() + static_cast<std::ptrdiff_t>(keep),
                      negative.end());
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < keep; ++i) out.push_back(negative[i].second);
    return out;
  }

  // Per pattern, its weight (0 for those outside the program).
  std::vector<double> weights() const {
    std::vector<double> w(patterns_, 0.0);
    const double* x = lp_.primalColumnSolution();
    const std::size_t first = c_.rows.size();
    for (std::size_t i = 0; i < columnPattern_.size(); ++i) {
      // Pattern columns start after the rows' shortfall columns, so the i-th pattern column is
      // column first + i.
      const double v = x[first + i];
      // A weight at or below kZeroWeight stays 0, so keptOf drops that pattern.
      if (v > kZeroWeight) w[columnPattern_[i]] = v;
    }
    return w;
  }

  double meanShortfall() const {
    const double* x = lp_.primalColumnSolution();
    double sum = 0;
    // Sums every row's shortfall, including rows at 0, and divides by the row count.
    for (std::size_t r = 0; r < c_.rows.size(); ++r) sum += x[r];
    return c_.rows.empty() ? 0.0 : sum / static_cast<double>(c_.rows.size());
  }

 private:
  // A reference: the Coverage must outlive the program, as the local one in weighPatterns does.
  const Coverage& c_;
  std::size_t positives_;
  std::size_t patterns_;
  double penalty_;
  int sumRow_ = 0;
  ClpSimplex lp_;
  std::vector<std::size_t> columnPattern_;
  std::vector<bool> inProgram_;
};

// Each side's patterns that cover the most rows of their own class, at most kFirstColumns.
std::vector<std::size_t> firstColumns(const Coverage& c, std::size_t positives,
                                      std::size_t patterns) {
  // own[j] counts the rows of pattern j's own class that it covers.
  std::vector<std::int32_t> own(patterns, 0);
  const std::size_t words = (patterns + 63) / 64;
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    const std::uint64_t* row = c.bits->row(c.rows[r]);
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t word = row[w]; word != 0; word &= word - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
        if ((j < positives) == c.positiveRow[r]) ++own[j];
      }
    }
  }
  std::vector<std::size_t> chosen;
  // The two ranges are the positive patterns [0, positives) and the negative ones [positives,
  // patterns).
  for (const auto& [from, to] : {std::pair{std::size_t{0}, positives}, {positives, patterns}}) {
    std::vector<std::size_t> side(to - from);
    std::iota(side.begin(), side.end(), from);
    const std::size_t keep = std::min(kFirstColumns, side.size());
    std::partial_sort(side.begin(), side.begin() + static_cast<std::ptrdiff_t>(keep), side.end(),
                      [&](std::size_t x, std::size_t y) {
                        // Ties go to the lower pattern number. For example, with 1500 positive
                        // patterns, the 1000 that cover the most positive rows are kept.
                        return own[x] != own[y] ? own[x] > own[y] : x < y;
                      });
    chosen.insert(chosen.end(), side.begin(), side.begin() + static_cast<std::ptrdiff_t>(keep));
  }
  return chosen;
}

// first is the side's offset in the global numbering. weighPatterns calls this for the positive
// side first, so keptWeights holds the positive weights and then the negative ones, each in model
// order.
PatternSet keptOf(const PatternSet& side, const std::vector<double>& weights, std::size_t first,
                  std::vector<double>& keptWeights) {
  PatternSet out = side.emptyLike();
  for (std::int32_t i = 0; i < side.size(); ++i) {
    const double w = weights[first + static_cast<std::size_t>(i)];
    if (w <= 0) continue;
    out.appendFrom(side, i);
    keptWeights.push_back(w);
  }
  return out;
}

}  // namespace

Model weighPatterns(const Model& model, const TrainingTable& table,
                    const LearningParameters& parameters, const BuildControl& control,
                    MarginFit* fit) {
  // Written as !(x >= 0) so that NaN is refused as well; isfinite refuses infinity.
  if (!(parameters.marginPenalty >= 0) || !std::isfinite(parameters.marginPenalty)) {
    throw LadError("The margin penalty must be a number of at least 0");
  }
  // Written with negated comparisons, so a NaN target is refused too.
  if (!(parameters.marginTarget >= 0) || !(parameters.marginTarget <= 2)) {
    throw LadError("The margin target must lie between 0 and 2 (0: the median margin)");
  }
  const PatternCoverage bits(model, table.values());
  Coverage c;
  c.bits = &bits;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const std::int32_t k = table.classes()[r];
    // Rows of any other class stay out of the program and out of the median.
    if (k != 0 && k != 1) continue;
    c.rows.push_back(r);
    c.positiveRow.push_back(k == 1);
  }
  const auto positives = static_cast<std::size_t>(model.positive().size());
  const std::size_t patterns = bits.patterns();
  const double target = parameters.marginTarget > 0
                            ? parameters.marginTarget
                            : medianMargin(c, model.positive().size(), model.negative().size());

  MarginProgram program(c, positives, patterns, target, parameters.marginPenalty);
  program.add(firstColumns(c, positives, patterns));
  for (int round = 0;; ++round) {
    if (control.cancelled()) throw LadError("Build cancelled");
    program.solve();
    // Leaving after the solve means the final weights always come from a solved program.
    if (round == kMostRounds) break;
    const std::vector<std::size_t> more = program.priced(kColumnsPerRound);
    // No pattern with a negative reduced cost means the current solution is optimal over every
    // pattern.
    if (more.empty()) break;
    program.add(more);
  }
  const std::vector<double> weights = program.weights();
  std::vector<double> kept;
  PatternSet positive = keptOf(model.positive(), weights, 0, kept);
  PatternSet negative = keptOf(model.negative(), weights, positives, kept);
  if (fit != nullptr) {
    *fit = {target, program.meanShortfall(), positive.size(), negative.size()};
  }
  // Keeps the attribute names, grid and number format, and adds the kept weights in pattern order.
  return Model(model.attributeNames(), model.grid(), std::move(positive), std::move(negative),
               model.format(), std::move(kept));
}

Model buildTheory(const TrainingTable& table, const LearningParameters& parameters,
                  const BuildControl& control) {
  Model model = buildModel(table, parameters, control);
  // Equal weights need no program, so the model from buildModel is returned unchanged.
  if (parameters.theory == Theory::Equal) return model;
  return weighPatterns(model, table, parameters, control);
}
