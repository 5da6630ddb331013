/*
 * Builds a short text of suggestions after a model is learned, from its pattern sets, the training
 * table and the learning parameters. modelAdvice returns at once when class-aware cut points left
 * every attribute in one bin. Otherwise it appends sentences through a local lambda: one per side
 * that has no pattern or a single pattern without conditions, and, when both sides are empty,
 * hints on the cut points and the support cover. An empty result means there is nothing to advise.
 */
#include "ModelAdvice.h"

#include <algorithm>
#include <cmath>

#include "Intake.h"
#include "NumberText.h"

namespace {

// A pattern without a condition has an empty field for every attribute: only commas.
bool coversEverything(const PatternSet& side) {
  // An empty key also counts, since find_first_not_of finds nothing in it and gives npos.
  return side.size() == 1 && side.key(0).find_first_not_of(',') == std::string_view::npos;
}

std::string shown(double value, const Model& model) {
  return numberText(value, model.format());
}

}  // namespace

std::string modelAdvice(const Model& model, const TrainingTable& table,
                        const LearningParameters& parameters) {
  if (parameters.discretization == Discretization::ClassAware) {
    const arrint bins = model.grid().binCounts();
    // One bin per attribute means no cut point was placed anywhere; an empty bin list also passes,
    // as a count of 0 equals a size of 0.
    if (std::count(bins.begin(), bins.end(), 1) == static_cast<std::ptrdiff_t>(bins.size())) {
      return "The class-aware cut points split no attribute of this table: nowhere do the "
             "classes change with the values clearly enough for " +
             integerText(static_cast<std::int64_t>(table.rows())) +
             " observations. Use equal-frequency cut points, or a larger table.";
    }
  }
  const std::int32_t positives = table.positives();
  const std::int64_t observations = std::int64_t{positives} + table.negatives();
  // An empty table gives a share of 0 rather than a division by zero.
  const double share = observations > 0 ? static_cast<double>(positives) / observations : 0;
  const std::string all = integerText(observations);
  std::string advice;
  // Sentences are joined by one space, with none before the first.
  auto say = [&](const std::string& sentence) { advice += (advice.empty() ? "" : " ") + sentence; };
  using F = ParameterField;
  if (model.positive().empty()) {
    say(std::string("No positive pattern was found; try a ") +
        parameterCaption(F::PositiveHomogeneity) + " below " +
        shown(parameters.positiveHomogeneity, model) + " or a " +
        parameterCaption(F::PositivePrevalence) + " below " +
        shown(parameters.positivePrevalence, model) + ".");
  } else if (coversEverything(model.positive())) {
    // The whole table's positive share passes the threshold: ask for more than that share.
    const double better = std::min(0.95, std::ceil(share * 10 + 1e-9) / 10);
    // For a share of 0.42, ceil(4.2) gives a suggestion of 0.5; for exactly 0.4, the 1e-9 lifts
    // 4.0 past 4, so 0.5 again, always above the share itself, and never above 0.95.
    say(std::string(parameterCaption(F::PositiveHomogeneity)) + " " +
        shown(parameters.positiveHomogeneity, model) + " lets one box cover all " + all +
        " observations; try " + shown(better, model) + ".");
  }
  if (model.negative().empty()) {
    say(std::string("No negative pattern was found; try a ") +
        parameterCaption(F::NegativeHomogeneity) + " above " +
        shown(parameters.negativeHomogeneity, model) + " or a " +
        parameterCaption(F::NegativePrevalence) + " below " +
        shown(parameters.negativePrevalence, model) + ".");
  } else if (coversEverything(model.negative())) {
    // The mirror of the positive side, strictly below the share: 0.42 gives 0.4, exactly 0.4 gives
    // 0.3, and 0 gives floor(-1e-9) = -1, so the 0.05 floor applies.
    const double better = std::max(0.05, std::floor(share * 10 - 1e-9) / 10);
    say(std::string(parameterCaption(F::NegativeHomogeneity)) + " " +
        shown(parameters.negativeHomogeneity, model) + " lets one box cover all " + all +
        " observations; try " + shown(better, model) + ".");
  }
  // Both sides empty: what else than the thresholds could find patterns.
  if (model.positive().empty() && model.negative().empty()) {
    if (parameters.discretization == Discretization::ClassAware) {
      say("Equal-frequency cut points cut every attribute, and may find patterns where the "
          "class-aware ones do not.");
    }
    const std::int32_t cover =
        supportCoverFor(parameters.supportCover, table.rows(), table.columns());
    // A cover of 0 or less adds no sentence; the suggested size is two more than the one used.
    if (cover > 0) {
      say("The search kept to a support set of " + integerText(cover) +
          "; a larger one (--support " + integerText(cover + 2) +
          ") or every attribute (--support all) searches more.");
    }
  }
  return advice;
}
