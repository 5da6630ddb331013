/*
 * Builds a model from attribute names, a cut point grid and two pattern sets, optionally with one
 * weight per pattern, and scores observations against it. The plain constructor joins the names
 * into the attribute line. The weighted constructor delegates to it and then checks the weights,
 * and `weighed` moves an existing model into that constructor. `score` tests each pattern's box
 * against the values and combines the two sides through `scoreFromCounts` or `scoreFromWeights`.
 */
#include "Model.h"

#include <cmath>

#include "Description.h"
#include "LadError.h"
#include "NumberText.h"

Model::Model(std::vector<std::string> attributeNames, CutpointGrid grid, PatternSet positive,
             PatternSet negative, const NumberFormat& format)
    : attributeNames_(std::move(attributeNames)),
      grid_(std::move(grid)),
      positive_(std::move(positive)),
      negative_(std::move(negative)),
      format_(format) {
  // Joins with commas and no trailing separator: {"a","b"} gives "a,b", and no names gives an
  // empty line.
  for (std::size_t k = 0; k < attributeNames_.size(); ++k) {
    if (k > 0) attributeLine_ += ',';
    attributeLine_ += attributeNames_[k];
  }
}

Model::Model(std::vector<std::string> attributeNames, CutpointGrid grid, PatternSet positive,
             PatternSet negative, const NumberFormat& format, std::vector<double> weights)
    : Model(std::move(attributeNames), std::move(grid), std::move(positive), std::move(negative),
            format) {
  // The count is checked before any value, so a wrong count is reported even when the weights are
  // also bad.
  const auto patterns = static_cast<std::size_t>(positive_.size() + negative_.size());
  if (weights.size() != patterns) {
    throw LadError("A weighted model needs one weight per pattern: " +
                   integerText(static_cast<std::int64_t>(weights.size())) + " weights for " +
                   integerText(static_cast<std::int64_t>(patterns)) + " patterns");
  }
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (!std::isfinite(weights[i]) || weights[i] < 0) {
      throw LadError("The weight of pattern " + integerText(static_cast<std::int64_t>(i + 1)) +
                     " is not a number of at least 0");
    }
  }
  // The weights are stored only after every check passes; with no patterns and no weights,
  // weights_ stays empty and the model stays unweighted.
  weights_ = std::move(weights);
}

// Only callable on an rvalue; the members are moved, and the format is passed by reference to be
// copied again.
Model Model::weighed(std::vector<double> weights) && {
  return Model(std::move(attributeNames_), std::move(grid_), std::move(positive_),
               std::move(negative_), format_, std::move(weights));
}

double Model::score(std::span<const double> values) const {
  if (weighted()) {
    // `first` offsets a side into weights_: 0 for the positives, then the positive count for the
    // negatives.
    auto held = [&](const PatternSet& patterns, std::size_t first) {
      double sum = 0.0;
      for (std::int32_t i = 0; i < patterns.size(); ++i) {
        if (boxHolds(patterns.pattern(i), grid_.cutpoints(), values)) {
          sum += weights_[first + static_cast<std::size_t>(i)];
        }
      }
      return sum;
    };
    return scoreFromWeights(held(positive_, 0), positive_.size(),
                            held(negative_, static_cast<std::size_t>(positive_.size())),
                            negative_.size());
  }
  // Example: 3 of 4 positive and 1 of 2 negative patterns held give 0.75 - 0.5 = 0.25.
  auto satisfied = [&](const PatternSet& patterns) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < patterns.size(); ++i) {
      if (boxHolds(patterns.pattern(i), grid_.cutpoints(), values)) ++count;
    }
    return count;
  };
  return scoreFromCounts(satisfied(positive_), positive_.size(), satisfied(negative_),
                         negative_.size());
}

std::string Model::describe(PatternView pattern) const {
  return describePattern(pattern, attributeNames_.size(), grid_.cutpoints(),
                         [this](std::size_t k, std::size_t i) {
                           return grid_.cutpointText(k, i, format_);
                         });
}

double scoreFromCounts(std::int32_t positive, std::int32_t positiveTotal, std::int32_t negative,
                       std::int32_t negativeTotal) {
  double score = 0.0;
  // The checks keep a side without patterns from dividing by zero.
  if (positiveTotal > 0) {
    score = score + static_cast<double>(positive) / static_cast<double>(positiveTotal);
  }
  if (negativeTotal > 0) {
    score = score - static_cast<double>(negative) / static_cast<double>(negativeTotal);
  }
  return score;
}

double scoreFromWeights(double positive, std::int32_t positiveTotal, double negative,
                        std::int32_t negativeTotal) {
  double score = 0.0;
  if (positiveTotal > 0) score = score + positive;
  if (negativeTotal > 0) score = score - negative;
  return score;
}
