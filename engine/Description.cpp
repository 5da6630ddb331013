/*
 * Writes pattern descriptions, one comma-led field per attribute. describePattern accepts
 * coordinates in any order by sorting them by attribute. CutpointTexts formats every cutpoint once
 * with numberText. Its describe writes ascending patterns in a single pass and falls back to
 * describePattern otherwise, and describedLength counts the same characters without writing them.
 * Coordinate bins a to b give ">=" cutpoint a-1 when a > 0, and "<" cutpoint b when b is below the
 * cutpoint count.
 */
#include "Description.h"

#include <algorithm>
#include <map>

std::string describePattern(PatternView pattern, std::size_t attributes, const matreal& cutpoints,
                            const std::function<std::string(std::size_t, std::size_t)>& cutText) {
  // The coordinates in attribute order; of two on the same attribute the later one counts.
  std::vector<std::size_t> order(pattern.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort keeps coordinates on one attribute in their given order, so the loop below
  // ends on the last one.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return pattern.map[x] < pattern.map[y]; });
  std::string out;
  out.reserve(attributes + 24 * pattern.size());
  std::size_t next = 0;
  for (std::size_t k = 0; k < attributes; ++k) {
    out += ',';
    std::size_t chosen = order.size();
    while (next < order.size() && static_cast<std::size_t>(pattern.map[order[next]]) == k) {
      chosen = order[next++];
    }
    // An attribute without a coordinate keeps an empty field after its comma. Coordinates naming
    // an attribute at or past the count are never reached.
    if (chosen == order.size()) continue;
    const std::int32_t a = pattern.a[chosen];
    const std::int32_t b = pattern.b[chosen];
    const auto count = static_cast<std::int32_t>(cutpoints[k].size());
    if (a > 0) {
      out += ">=";
      out += cutText(k, static_cast<std::size_t>(a - 1));
    }
    if (b < count) {
      if (a > 0) out += " & ";
      out += '<';
      out += cutText(k, static_cast<std::size_t>(b));
    }
  }
  return out;
}

CutpointTexts::CutpointTexts(const matreal& cutpoints, const NumberFormat& format)
    : cutpoints_(cutpoints), texts_(cutpoints.size()), ids_(cutpoints.size()) {
  for (std::size_t k = 0; k < cutpoints.size(); ++k) {
    std::map<std::string, std::int32_t> first;
    for (std::size_t i = 0; i < cutpoints[k].size(); ++i) {
      texts_[k].push_back(numberText(cutpoints[k][i], format));
      // emplace keeps the first index for each text, so two cutpoints that both print "0.1" at 15
      // digits, such as 0.1 and 0.1000000000000001, share id 0.
      ids_[k].push_back(
          first.emplace(texts_[k].back(), static_cast<std::int32_t>(i)).first->second);
    }
  }
}

std::string CutpointTexts::describe(PatternView pattern, std::size_t attributes) const {
  std::string out;
  out.reserve(attributes + 40 * pattern.size());
  describe(pattern, attributes, out);
  return out;
}

bool CutpointTexts::ascending(PatternView pattern, std::size_t attributes) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if ((i > 0 && pattern.map[i] <= pattern.map[i - 1]) ||
        static_cast<std::size_t>(pattern.map[i]) >= attributes) {
      return false;
    }
  }
  return true;
}

void CutpointTexts::describe(PatternView pattern, std::size_t attributes, std::string& out) const {
  if (!ascending(pattern, attributes)) {
    out += describePattern(pattern, attributes, cutpoints_,
                           [this](std::size_t k, std::size_t c) { return texts_[k][c]; });
    return;
  }
  // The usual case, the attributes of a subset in ascending order: fields written in one pass.
  const std::size_t d = pattern.size();
  // With 4 attributes and map {1, 3}, attribute 1 appends 2 commas and attribute 3 appends 2 more,
  // giving ",,X,,Y", and the end appends none.
  std::size_t field = 0;  // the next attribute whose field is still to be written
  for (std::size_t i = 0; i < d; ++i) {
    const auto k = static_cast<std::size_t>(pattern.map[i]);
    out.append(k - field + 1, ',');
    field = k + 1;
    const std::int32_t b = pattern.b[i];
    // a = 0 gives a lower bound of -1, and a b past the last cutpoint is passed as -1, so neither
    // side writes a condition.
    appendField(k, pattern.a[i] - 1, static_cast<std::size_t>(b) < texts_[k].size() ? b : -1, out);
  }
  out.append(attributes - field, ',');
}

std::size_t CutpointTexts::describedLength(PatternView pattern, std::size_t attributes) const {
  if (!ascending(pattern, attributes)) {
    std::string text;
    describe(pattern, attributes, text);
    return text.size();
  }
  std::size_t length = attributes;  // the commas
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto k = static_cast<std::size_t>(pattern.map[i]);
    const std::int32_t a = pattern.a[i];
    const auto b = static_cast<std::size_t>(pattern.b[i]);
    // The lengths match appendField: 2 for ">=", 1 for "<", or 4 for " & <" after a lower bound.
    if (a > 0) length += 2 + texts_[k][static_cast<std::size_t>(a - 1)].size();
    if (b < texts_[k].size()) length += (a > 0 ? 4 : 1) + texts_[k][b].size();
  }
  return length;
}

void CutpointTexts::appendField(std::size_t k, std::int32_t lower, std::int32_t upper,
                                std::string& out) const {
  if (lower >= 0) {
    out += ">=";
    out += texts_[k][static_cast<std::size_t>(lower)];
  }
  if (upper >= 0) {
    if (lower >= 0) out += " & ";
    out += '<';
    out += texts_[k][static_cast<std::size_t>(upper)];
  }
}
