// The rows an applied model scored, as the Evaluation tab's rows table lists them: each row's
// forecast class and whether it is right.
#pragma once

#include <cstdint>
#include <string>

#include "Evaluation.h"

struct ScoredRow {
  std::string name;
  std::string classField;  // as the table holds it
  std::int32_t cls = kOtherClass;
  double score = 0;
  // Scored by a model per class: the class forecast (the one of highest score), and `score` is
  // its model's score; "" for a two-class model.
  std::string forecastName;
};

// The class a score forecasts: 1 above 0, 0 below, and at exactly 0 the undecided rule's class
// (kOtherClass: undecided).
std::int32_t forecastClass(double score, std::int32_t undecidedAs);

// What a two-class model's forecasts 1 and 0 are called: without a layout "1" and "0"; with
// one, its positive class and the other class ("other" when the layout has several, as the
// model of one class of a model per class does).
struct TableLayout;
struct ForecastNames {
  std::string positive = "1";
  std::string negative = "0";
};
ForecastNames forecastNames(const TableLayout* layout);

enum class RowVerdict { Right, Wrong, NotJudged };
// Right when the forecast is the row's class; an undecided row counts as wrong, as the figures
// count it. A row whose class is neither 1 nor 0 is not judged. A row a model per class scored
// is right when its class field is the class forecast, not judged when it has no class.
RowVerdict rowVerdict(const ScoredRow& row, std::int32_t undecidedAs);
