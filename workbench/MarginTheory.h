// A margin theory: pattern weights chosen by a linear program over the training rows.
#pragma once

#include <cstdint>

#include "BuildControl.h"
#include "LearningParameters.h"
#include "Model.h"
#include "TrainingTable.h"

// What the weighing found, for reports and tuning.
struct MarginFit {
  double target = 0;          // the margin asked of every training row
  double shortfall = 0;       // the mean shortfall of the rows below it
  std::int32_t positiveKept = 0;
  std::int32_t negativeKept = 0;
};

// The model with its patterns weighed: weights w >= 0 on the positive patterns and v >= 0 on
// the negative ones, each side's summing to at most 1, so that a row's score
// sum(w covering it) - sum(v covering it) lies within -1..1 like a share. The linear program
//   minimise  mean over rows of s_r  +  penalty * (sum w + sum v)
//   subject to  score(r) + s_r >= target  for a positive row,
//               -score(r) + s_r >= target for a negative row,  s_r >= 0,
// with target = parameters.marginTarget, or when that is 0 the median over the training rows
// of the margin (the score on the row's class's side) that equal weights give. Patterns whose
// weight is 0 leave the model; the others keep their order. Large pattern sets are weighed by
// column generation: the program starts from each side's patterns that cover the most rows of
// their class and takes in the patterns of negative reduced cost until none is left, so the
// result is the program's optimum over every pattern. Rows of neither class are left out.
// Deterministic; raises LadError when the solver fails and "Build cancelled" on the control's
// cancel.
Model weighPatterns(const Model& model, const TrainingTable& table,
                    const LearningParameters& parameters, const BuildControl& control = {},
                    MarginFit* fit = nullptr);

// buildModel, then for a margin theory weighPatterns: the model a build of these parameters
// gives, as every command that builds one makes it.
Model buildTheory(const TrainingTable& table, const LearningParameters& parameters,
                  const BuildControl& control = {});
