#include "SupportSet.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

using Word = std::uint64_t;
constexpr std::size_t kBits = 64;

// The bins of one attribute's values on the positive and the negative observations (-1 for a
// missing value), and per bin, a bit per negative observation in it.
struct AttributeBins {
  std::vector<std::int32_t> positive;
  std::vector<std::int32_t> negative;
  std::int32_t bins = 0;
};

// A bit per negative observation: set where the pair with positive p still needs telling
// apart.
class PairMasks {
 public:
  PairMasks(std::size_t positives, std::size_t negatives)
      : words_((negatives + kBits - 1) / kBits), bits_(positives * words_, 0) {
    for (std::size_t p = 0; p < positives; ++p) {
      for (std::size_t n = 0; n < negatives; ++n) set(p, n);
    }
  }
  std::size_t words() const { return words_; }
  const Word* row(std::size_t p) const { return bits_.data() + p * words_; }
  void clear(std::size_t p, std::size_t n) { bits_[p * words_ + n / kBits] &= ~bit(n); }
  void set(std::size_t p, std::size_t n) { bits_[p * words_ + n / kBits] |= bit(n); }

 private:
  static Word bit(std::size_t n) { return Word{1} << (n % kBits); }
  std::size_t words_;
  std::vector<Word> bits_;
};

// The pairs still wanted (set in `wanted`) that the attribute tells apart. `inBin` is scratch.
std::int64_t pairsToldApart(const AttributeBins& a, const PairMasks& wanted,
                            std::vector<Word>& inBin) {
  const std::size_t words = wanted.words();
  // Per bin, the negatives in it; one more row for the known values of every bin.
  const auto bins = static_cast<std::size_t>(a.bins);
  inBin.assign((bins + 1) * words, 0);
  for (std::size_t n = 0; n < a.negative.size(); ++n) {
    if (a.negative[n] < 0) continue;
    const Word bit = Word{1} << (n % kBits);
    inBin[static_cast<std::size_t>(a.negative[n]) * words + n / kBits] |= bit;
    inBin[bins * words + n / kBits] |= bit;
  }
  std::int64_t count = 0;
  for (std::size_t p = 0; p < a.positive.size(); ++p) {
    if (a.positive[p] < 0) continue;
    const Word* same = inBin.data() + static_cast<std::size_t>(a.positive[p]) * words;
    const Word* known = inBin.data() + bins * words;
    const Word* want = wanted.row(p);
    for (std::size_t w = 0; w < words; ++w) count += std::popcount(want[w] & known[w] & ~same[w]);
  }
  return count;
}

}  // namespace

SupportSet chooseSupportSet(const matreal& rows, const arrint& classes, const CutpointGrid& grid,
                            const std::vector<std::size_t>& candidates, std::int32_t cover) {
  std::vector<std::size_t> positives;
  std::vector<std::size_t> negatives;
  for (std::size_t r = 0; r < rows.size() && r < classes.size(); ++r) {
    if (classes[r] == 1) positives.push_back(r);
    if (classes[r] == 0) negatives.push_back(r);
  }
  SupportSet support;
  support.pairs = static_cast<std::int64_t>(positives.size() * negatives.size());
  const std::size_t count = candidates.size();
  std::vector<AttributeBins> bins(count);
  tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
    const std::size_t k = candidates[i];
    AttributeBins& a = bins[i];
    a.bins = grid.binCount(k);
    auto binOf = [&](std::size_t r) {
      const double value = k < rows[r].size() ? rows[r][k] : std::nan("");
      return std::isnan(value) ? -1 : grid.binOf(value, k);
    };
    for (const std::size_t r : positives) a.positive.push_back(binOf(r));
    for (const std::size_t r : negatives) a.negative.push_back(binOf(r));
  });

  // need[p * negatives + n]: how many more attributes the pair wants.
  std::vector<std::int32_t> need(positives.size() * negatives.size(), std::max(cover, 1));
  PairMasks wanted(positives.size(), negatives.size());
  std::vector<std::int64_t> gain(count, 0);
  std::vector<std::int64_t> separation(count, 0);
  std::vector<bool> kept(count, false);
  auto measure = [&](std::vector<std::int64_t>& into) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        std::vector<Word> inBin;
                        for (std::size_t i = range.begin(); i != range.end(); ++i) {
                          into[i] = kept[i] ? 0 : pairsToldApart(bins[i], wanted, inBin);
                        }
                      });
  };
  measure(separation);  // every pair is wanted at first
  gain = separation;
  std::vector<std::size_t> chosen;
  while (true) {
    // The best in a fixed order: the result does not depend on how the threads shared out the
    // measuring.
    std::size_t best = count;
    for (std::size_t i = 0; i < count; ++i) {
      if (gain[i] <= 0) continue;
      if (best == count || gain[i] > gain[best] ||
          (gain[i] == gain[best] && separation[i] > separation[best])) {
        best = i;
      }
    }
    if (best == count) break;
    kept[best] = true;
    chosen.push_back(candidates[best]);
    const AttributeBins& a = bins[best];
    for (std::size_t p = 0; p < positives.size(); ++p) {
      if (a.positive[p] < 0) continue;
      for (std::size_t n = 0; n < negatives.size(); ++n) {
        if (a.negative[n] < 0 || a.negative[n] == a.positive[p]) continue;
        std::int32_t& left = need[p * negatives.size() + n];
        if (left > 0 && --left == 0) wanted.clear(p, n);
      }
    }
    measure(gain);
  }
  support.pairsShort = std::count_if(need.begin(), need.end(), [](auto n) { return n > 0; });
  std::sort(chosen.begin(), chosen.end());
  support.attributes = std::move(chosen);
  return support;
}
