/*
 * Decides what a scored row forecasts and whether that is right, and what a two-class model's
 * forecasts are called. rowVerdict calls forecastClass for two-class rows and compares class texts
 * for rows a model per class scored.
 */
#include "ScoredRows.h"

#include "TableReading.h"

std::int32_t forecastClass(double score, std::int32_t undecidedAs) {
  if (score > 0) return 1;
  if (score < 0) return 0;
  return undecidedAs;
}

RowVerdict rowVerdict(const ScoredRow& row, std::int32_t undecidedAs) {
  if (!row.forecastName.empty()) {
    if (row.classField.empty()) return RowVerdict::NotJudged;
    return row.classField == row.forecastName ? RowVerdict::Right : RowVerdict::Wrong;
  }
  if (row.cls != 1 && row.cls != 0) return RowVerdict::NotJudged;
  return forecastClass(row.score, undecidedAs) == row.cls ? RowVerdict::Right : RowVerdict::Wrong;
}

ForecastNames forecastNames(const TableLayout* layout) {
  ForecastNames names;
  if (layout == nullptr || layout->positive.empty()) return names;
  names.positive = layout->positive;
  names.negative = "other";
  // Only a layout with exactly two classes names the negative class, as the one that is not
  // positive: classes {"a","b"} with positive "b" give "a".
  if (layout->classes.size() == 2) {
    names.negative =
        layout->classes[0] == layout->positive ? layout->classes[1] : layout->classes[0];
  }
  return names;
}
