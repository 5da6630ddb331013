// A learned model: the attribute names, the cut point grid and the positive and negative
// patterns. A build returns one and reading NAME.MOD gives one; it does not change afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CutpointGrid.h"
#include "NumberText.h"
#include "PatternSet.h"

class Model {
 public:
  // The patterns' keys must be their descriptions over this grid in this format.
  Model(std::vector<std::string> attributeNames, CutpointGrid grid, PatternSet positive,
        PatternSet negative, const NumberFormat& format);
  // A weighted theory: one weight per pattern, the positive patterns' first, then the negative
  // ones', in entry order. Raises LadError unless there is one finite weight of at least 0 per
  // pattern.
  Model(std::vector<std::string> attributeNames, CutpointGrid grid, PatternSet positive,
        PatternSet negative, const NumberFormat& format, std::vector<double> weights);

  // The attribute names joined by ",", as the model file's "Attributes" line holds them.
  const std::string& attributeLine() const { return attributeLine_; }
  // The names one by one; there may be fewer than the grid's attributes in a damaged file.
  const std::vector<std::string>& attributeNames() const { return attributeNames_; }
  // Attribute k's name, or "" where the attribute line names fewer.
  std::string attributeName(std::size_t k) const {
    return k < attributeNames_.size() ? attributeNames_[k] : std::string();
  }
  const CutpointGrid& grid() const { return grid_; }
  const matreal& cutpoints() const { return grid_.cutpoints(); }
  const PatternSet& positive() const { return positive_; }
  const PatternSet& negative() const { return negative_; }
  // How the model writes and reads numbers: the format of the command that made it.
  const NumberFormat& format() const { return format_; }

  // This model with these weights (see the constructor); the model is moved from.
  Model weighed(std::vector<double> weights) &&;

  // Whether the patterns carry weights of their own; without, every pattern of a side weighs
  // the same, 1/P or 1/N.
  bool weighted() const { return !weights_.empty(); }
  // The weights of a weighted model, positive patterns first; empty otherwise.
  const std::vector<double>& weights() const { return weights_; }
  // Pattern i of a side's weight in a weighted model.
  double positiveWeight(std::int32_t i) const { return weights_[static_cast<std::size_t>(i)]; }
  double negativeWeight(std::int32_t i) const {
    return weights_[static_cast<std::size_t>(positive_.size() + i)];
  }

  // The score of one observation's values, counting the patterns whose box holds the values:
  // 0 + positive/P - negative/N (scoreFromCounts), or in a weighted model
  // 0 + (the positive weights held) - (the negative weights held) (scoreFromWeights).
  double score(std::span<const double> values) const;
  // A pattern's description over this model's attributes and cut points.
  std::string describe(PatternView pattern) const;

 private:
  std::string attributeLine_;
  std::vector<std::string> attributeNames_;
  CutpointGrid grid_;
  PatternSet positive_;
  PatternSet negative_;
  NumberFormat format_;
  std::vector<double> weights_;
};

// The score from the counts of satisfied patterns: 0 + positive/P - negative/N, in that order,
// a side without patterns left out. Model::score and every explanation of a score count with it.
double scoreFromCounts(std::int32_t positive, std::int32_t positiveTotal, std::int32_t negative,
                       std::int32_t negativeTotal);
// A weighted model's score from the sums of the weights of the satisfied patterns of each side,
// each summed from 0 in entry order: 0 + positive - negative, a side without patterns left out.
double scoreFromWeights(double positive, std::int32_t positiveTotal, double negative,
                        std::int32_t negativeTotal);
