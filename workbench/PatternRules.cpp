/*
 * Turns a model's patterns into readable conditions and rule texts, and names, counts and scores
 * them. patternConditions merges a pattern's coordinates on each attribute into one Condition with
 * lower and upper cutpoint indices. ModelRules numbers the positive patterns first and the
 * negative ones after them, so an index j below positiveCount is positive and the rest are offset
 * by it; name, find, view and contribution all rely on that split. readCategories must run before
 * conditionText can print a 0/1 attribute as "column = value"; until then every condition prints
 * as numeric bounds.
 */
#include "PatternRules.h"

#include <algorithm>
#include <cctype>

#include "ApplyModel.h"
#include "BuildModel.h"
#include "LadError.h"
#include "ModelFiles.h"

std::vector<Condition> patternConditions(PatternView pattern, const matreal& cutpoints) {
  std::vector<Condition> conditions;
  conditions.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::int32_t k = pattern.map[i];
    const auto count = static_cast<std::int32_t>(cutpoints[static_cast<std::size_t>(k)].size());
    // An `a` of 0 leaves the lower side open; otherwise the value must reach cutpoint a-1, so a =
    // 2 gives lower 1.
    const std::int32_t lower = pattern.a[i] > 0 ? pattern.a[i] - 1 : -1;
    // A `b` at or beyond the attribute's cutpoint count leaves the upper side open. With 3
    // cutpoints, b = 3 gives -1 and b = 2 gives upper 2, so a = 2 and b = 2 mean cuts[1] <= v <
    // cuts[2].
    const std::int32_t upper = pattern.b[i] < count ? pattern.b[i] : -1;
    // This is a linear search over the conditions built so far, one per attribute already seen.
    auto at = std::find_if(conditions.begin(), conditions.end(),
                           [k](const Condition& c) { return c.attribute == k; });
    if (at == conditions.end()) {
      conditions.push_back({k, lower, upper});
      continue;
    }
    // Cutpoints ascend, so the higher lower bound and the lower upper bound imply the others.
    at->lower = std::max(at->lower, lower);
    // An upper of -1 means open, so std::min cannot be applied directly: an open side takes the
    // new bound, and a bounded side keeps the tighter one.
    if (upper >= 0) at->upper = at->upper < 0 ? upper : std::min(at->upper, upper);
  }
  // A coordinate that spans every bin (a = 0, b = count) gives -1 on both sides and constrains
  // nothing, so it is dropped.
  std::erase_if(conditions, [](const Condition& c) { return c.lower < 0 && c.upper < 0; });
  // Sorting by attribute makes the rule text independent of the order in which the pattern lists
  // its coordinates.
  std::sort(conditions.begin(), conditions.end(),
            [](const Condition& x, const Condition& y) { return x.attribute < y.attribute; });
  return conditions;
}

// A null model throws LadError. names_ gets one entry per cutpoint row, so it is indexed like the
// cutpoints. Beyond the model's own name list, it uses a 1-based "Attribute k" name.
ModelRules::ModelRules(std::shared_ptr<const Model> model, const NumberFormat& format)
    : model_(std::move(model)), format_(format) {
  if (!model_) throw LadError("No model");
  positives_ = model_->positive().size();
  negatives_ = model_->negative().size();
  for (std::size_t k = 0; k < model_->cutpoints().size(); ++k) {
    const bool named = k < model_->attributeNames().size();
    names_.push_back(named ? model_->attributeNames()[k]
                           : "Attribute " + integerText(static_cast<std::int64_t>(k + 1)));
  }
}

std::string ModelRules::name(std::int32_t j) const {
  // With 4 positive patterns, j = 0 gives "P1" and j = 4 gives "N1".
  return isPositive(j) ? "P" + integerText(j + 1) : "N" + integerText(j - positives_ + 1);
}

// Accepts a 'P' or 'N' in either case, then decimal digits only; no sign or spaces are allowed.
// Leading zeros are allowed, so "n05" finds N5.
std::int32_t ModelRules::find(std::string_view name) const {
  if (name.size() < 2) return -1;
  const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (side != 'P' && side != 'N') return -1;
  const std::string_view digits = name.substr(1);
  if (!std::all_of(digits.begin(), digits.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return -1;
  }
  std::int64_t number = 0;
  for (const char c : digits) {
    number = number * 10 + (c - '0');
    // Any number above size() cannot name a pattern, so it stops there; this also keeps a long run
    // of digits from overflowing.
    if (number > size()) return -1;
  }
  // Number 0 is rejected, since names start at 1.
  if (side == 'P')
    return number >= 1 && number <= positives_ ? static_cast<std::int32_t>(number - 1) : -1;
  return number >= 1 && number <= negatives_ ? positives_ + static_cast<std::int32_t>(number - 1)
                                             : -1;
}

PatternView ModelRules::view(std::int32_t j) const {
  // A negative pattern's index in the negative list is j minus the positive count.
  return isPositive(j) ? model_->positive().pattern(j) : model_->negative().pattern(j - positives_);
}

std::int64_t ModelRules::conditionsInAll() const {
  std::int64_t all = 0;
  for (std::int32_t j = 0; j < size(); ++j) all += degree(j);
  return all;
}

// Gives the same count as conditions(j).size() but avoids building and merging the conditions in
// the usual case.
std::int32_t ModelRules::degree(std::int32_t j) const {
  const PatternView pattern = view(j);
  // The usual pattern names each attribute once and bounds it: no need to merge.
  bool plain = true;
  for (std::size_t i = 0; i < pattern.size() && plain; ++i) {
    const auto count = static_cast<std::int32_t>(
        model_->cutpoints()[static_cast<std::size_t>(pattern.map[i])].size());
    // The pattern is plain when the attribute indices strictly ascend, so no attribute repeats and
    // nothing needs merging. Each coordinate must also bound at least one side, so none is
    // dropped. Only then is the count simply the number of coordinates.
    plain = (i == 0 || pattern.map[i] > pattern.map[i - 1]) &&
            (pattern.a[i] > 0 || pattern.b[i] < count);
  }
  if (plain) return static_cast<std::int32_t>(pattern.size());
  return static_cast<std::int32_t>(conditions(j).size());
}

void ModelRules::readCategories(const std::vector<std::string>& columns,
                                const std::vector<std::string>& values,
                                const std::vector<std::string>& missing) {
  missingTexts_ = missing;
  // Both vectors are reset to one empty entry per attribute, so categories from an earlier call do
  // not linger. Entries beyond the shortest input stay empty, and extra inputs are ignored.
  categoryColumns_.assign(names_.size(), "");
  categoryValues_.assign(names_.size(), "");
  for (std::size_t k = 0; k < names_.size() && k < columns.size() && k < values.size(); ++k) {
    // An attribute with an empty value is not a category's attribute, even when a column is given
    // for it.
    if (values[k].empty()) continue;
    categoryColumns_[k] = columns[k];
    categoryValues_[k] = values[k];
  }
}

bool ModelRules::hasCategories() const {
  return std::any_of(categoryValues_.begin(), categoryValues_.end(),
                     [](const std::string& v) { return !v.empty(); });
}

const std::string& ModelRules::categoryColumn(std::size_t k) const {
  // A static empty string lets an out-of-range k still return a reference.
  static const std::string none;
  return k < categoryColumns_.size() ? categoryColumns_[k] : none;
}

const std::string& ModelRules::categoryValue(std::size_t k) const {
  static const std::string none;
  return k < categoryValues_.size() ? categoryValues_[k] : none;
}

std::string ModelRules::conditionText(const Condition& condition) const {
  const auto k = static_cast<std::size_t>(condition.attribute);
  const arrreal& cuts = model_->cutpoints()[k];
  const std::string& attribute = names_[k];
  // The category form is used only when the condition separates 1 from 0. For example, a lower
  // cutpoint of 0.5 and an open upper side give holds(1) and not holds(0), so the text is "column
  // = value". If both or neither value holds, the text falls through to numeric bounds.
  if (k < categoryValues_.size() && !categoryValues_[k].empty()) {
    // A category's attribute is 1 where the row has the value and 0 where it has another.
    auto holds = [&](double v) {
      return (condition.lower < 0 || v >= cuts[static_cast<std::size_t>(condition.lower)]) &&
             (condition.upper < 0 || v < cuts[static_cast<std::size_t>(condition.upper)]);
    };
    if (holds(1) && !holds(0)) return categoryColumns_[k] + " = " + categoryValues_[k];
    if (holds(0) && !holds(1)) return categoryColumns_[k] + " \u2260 " + categoryValues_[k];
  }
  std::string text;
  // A condition bounded on both sides reads "low <= attr < up", a lower bound alone reads "attr >=
  // low", and an upper bound alone reads "attr < up". A condition open on both sides gives the
  // bare name.
  if (condition.lower >= 0) {
    const std::string low = numberText(cuts[static_cast<std::size_t>(condition.lower)], format_);
    text = condition.upper >= 0 ? low + " <= " + attribute : attribute + " >= " + low;
  } else {
    text = attribute;
  }
  if (condition.upper >= 0) {
    text += " < " + numberText(cuts[static_cast<std::size_t>(condition.upper)], format_);
  }
  return text;
}

std::string ModelRules::rule(std::int32_t j) const {
  std::string text;
  for (const Condition& condition : conditions(j)) {
    if (!text.empty()) text += " and ";
    text += conditionText(condition);
  }
  // The text is empty when every coordinate spanned its whole attribute and was dropped.
  return text.empty() ? "(no condition)" : text;
}

bool ModelRules::satisfies(std::int32_t j, std::span<const double> values) const {
  // The check runs on the raw pattern coordinates, not the merged conditions.
  return boxHolds(view(j), model_->cutpoints(), values);
}

std::int32_t ModelRules::highestAttributeUsed() const {
  return ::highestAttributeUsed(*model_);
}

double ModelRules::contribution(std::int32_t j) const {
  // A weight is looked up by j over the combined list, positive patterns first.
  if (model_->weighted()) {
    const double w = model_->weights()[static_cast<std::size_t>(j)];
    return isPositive(j) ? w : -w;
  }
  // Without weights, each side shares one unit equally: 4 positive patterns give 0.25 each, and 5
  // negative patterns give -0.2 each.
  return isPositive(j) ? 1.0 / static_cast<double>(positives_)
                       : -1.0 / static_cast<double>(negatives_);
}
