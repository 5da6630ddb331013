/*
 * Scores a data table with a stored model and reports the result through the ApplyReport
 * callbacks. loadModel reads NAME.MOD, weighs it when NAME.WGT exists, and checks the layout
 * stored with it. runApplyModel then takes one of two paths. A table with a stored layout is read
 * by that layout; a plain table is cut into fields, the first being the name, the last the class
 * and those between the values. Both paths check the attribute columns the patterns need before
 * clearing the Forecast, then send forecastLine and scored for each row in table order.
 * evaluateStoredModel collects the scored rows and judges them once the whole table is scored.
 */
#include "ApplyModel.h"

#include <algorithm>
#include <filesystem>

#include "ClassModels.h"
#include "CsvField.h"
#include "Evaluation.h"
#include "LadError.h"
#include "ModelFile.h"
#include "ModelSet.h"
#include "ModelSetCheck.h"
#include "KeyedLists.h"
#include "LadError.h"
#include "LineFile.h"
#include "ModelFile.h"
#include "WeightsFile.h"
#include "ModelSetCheck.h"
#include "NumberText.h"
#include "Observations.h"
#include "ScoredRows.h"
#include "TableIntake.h"
#include "TableText.h"

// Scans the map of every pattern on both sides. A model whose patterns map no attribute gives -1,
// which no column count can fail.
std::int32_t highestAttributeUsed(const Model& model) {
  std::int32_t highest = -1;
  for (const PatternSet* side : {&model.positive(), &model.negative()}) {
    for (std::int32_t i = 0; i < side->size(); ++i) {
      for (const std::int32_t k : side->pattern(i).map) highest = std::max(highest, k);
    }
  }
  return highest;
}

void requireAttributeColumns(const Model& model, std::int32_t columns) {
  const std::int32_t highest = highestAttributeUsed(model);
  // highest is a zero-based index, so the table needs highest + 1 columns. For example, highest 4
  // against 4 columns is refused, and the message names attribute 5.
  if (highest >= columns) {
    const auto k = static_cast<std::size_t>(highest);
    // When the model has no name for that index, the message shows the index itself.
    const std::string attribute =
        k < model.attributeNames().size() ? model.attributeNames()[k] : integerText(highest);
    throw LadError("The model's patterns use attribute " + integerText(highest + 1) + " (" +
                   attribute + "), but the data table has " + integerText(columns) +
                   " attribute column(s)");
  }
}

std::string oneSidedModelWarning(const std::string& modelFile, PatternCounts counts) {
  // "" means no warning, and runApplyModel reports nothing for it.
  if (counts.positive > 0 && counts.negative > 0) return "";
  if (counts.positive == 0 && counts.negative == 0) {
    return "The model " + modelFile + " has no patterns: every score is 0";
  }
  const bool noPositive = counts.positive == 0;
  return "The model " + modelFile + " has no " + (noPositive ? "positive" : "negative") +
         " patterns, so its scores count only the " + (noPositive ? "negative" : "positive") +
         " ones; check that the file is complete";
}

std::string forecastLine(const std::string& nameField, const std::string& classField, double score,
                         const NumberFormat& format) {
  return csvField(nameField) + "," + csvField(classField) + "," +
         csvField(numberText(score, format));
}

std::string forecastClassText(double score, std::int32_t undecidedAs,
                              const std::optional<TableLayout>& layout) {
  // Any result other than 0 or 1 gives "" below.
  const std::int32_t forecast = forecastClass(score, undecidedAs);
  if (forecast != 0 && forecast != 1) return "";
  if (!layout) return forecast == 1 ? "1" : "0";
  if (forecast == 1) return layout->positive;
  // With exactly two classes, the first class that is not the positive one is returned. With any
  // other count the loop returns nothing, and the text is "not " and the positive class.
  for (const std::string& c : layout->classes) {
    if (layout->classes.size() == 2 && c != layout->positive) return c;
  }
  return "not " + layout->positive;
}

std::vector<std::string> forecastCsvLines(const SavedForecast& forecast, std::int32_t undecidedAs) {
  std::vector<std::string> out{"Name,Class,Score,Forecast"};
  // Lines and scores are paired by index; the loop stops at the shorter list, so any surplus in
  // the other is left out.
  for (std::size_t i = 0; i < forecast.lines.size() && i < forecast.scores.size(); ++i) {
    out.push_back(forecast.lines[i] + "," +
                  csvField(forecastClassText(forecast.scores[i], undecidedAs, forecast.layout)));
  }
  return out;
}

std::optional<TableLayout> storedLayout(const std::string& name) {
  return readSetLayout(name);
}

std::string twoClassField(const ReadTable& table, std::size_t r) {
  const std::string& c = table.classFields[r];
  // An empty class field stays empty and counts on neither side.
  if (c.empty()) return "";
  // Classes read by number keep their text: class 1 against class 0, any other on neither side.
  if (table.layout.classesByNumber) return c;
  return c == table.layout.positive ? "1" : "0";
}

// The name is checked before any file is read. The weights are read after the model because
// readWeightsFile takes the model.
std::shared_ptr<const Model> loadModel(const std::string& name, const NumberFormat& format,
                                       const std::function<void(const std::string&)>& warning) {
  requireModelName(name);
  refuseClassModelsAsOne(name);
  Model read = readModelFile(modelFileName(name, ModelFileKind::Model), format);
  // A weighted model keeps its weights beside NAME.MOD; a model without them scores as one of
  // equal weights.
  const std::string weights = weightsFileName(name);
  if (std::filesystem::exists(weights)) {
    std::vector<double> w = readWeightsFile(weights, read, format);
    // weighed consumes the read model; the weighed result takes its place.
    read = std::move(read).weighed(std::move(w));
  }
  auto model = std::make_shared<const Model>(std::move(read));
  // A model read with a layout is read whole: the layout must be the one built with it.
  readSetLayout(name, model.get());
  if (warning) {
    // Only computed when someone listens for warnings.
    const std::string mismatch =
        patternCountMismatch(name, model->positive().size(), model->negative().size());
    if (!mismatch.empty()) warning(mismatch);
  }
  return model;
}

void runApplyModel(const std::string& name, const std::string& tableText, const ApplyReport& report,
                   const NumberFormat& format) {
  // The model is read before the table is looked at, so a model that fails to read reports nothing
  // about the table.
  const std::shared_ptr<const Model> loaded = loadModel(name, format, report.warning);
  const Model& model = *loaded;
  if (report.loaded) report.loaded(loaded);
  const std::string modelFile = modelFileName(name, ModelFileKind::Model);
  const PatternCounts counts{model.positive().size(), model.negative().size()};
  if (report.counts) report.counts(counts);
  const std::string warning = oneSidedModelWarning(modelFile, counts);
  if (!warning.empty() && report.warning) report.warning(warning);

  // A model learned from a table read by its layout reads its tables the same way.
  if (const std::optional<TableLayout> layout = storedLayout(name)) {
    // The layout path: names, classFields and values are parallel, indexed by row. The Forecast
    // keeps the class as written, while scored hears it through twoClassField.
    const ReadTable table = readTableAs(tableText, "The data table", *layout, format);
    if (report.warning) {
      for (const std::string& note : table.notes) report.warning(note);
    }
    // Here the attribute count comes from the layout, not from the table's header.
    requireAttributeColumns(model, static_cast<std::int32_t>(layout->attributeColumns.size()));
    if (report.forecastCleared) report.forecastCleared();
    for (std::size_t r = 0; r < table.values.size(); ++r) {
      const double score = model.score(table.values[r]);
      if (report.forecastLine) {
        report.forecastLine(forecastLine(table.names[r], table.classFields[r], score, format));
      }
      if (report.scored) report.scored(table.names[r], twoClassField(table, r), score);
    }
    return;
  }

  // The plain path, used when no layout is stored with the model.
  const std::vector<std::string> lines = tableLines(tableText);
  requireLines(lines);
  TextList fields;
  fields.parse(tableLine(lines, 0));
  const std::int32_t headerFields = fields.size();
  // The header holds the name, the values and the class. For example, "Name,A,B,Class" has 4
  // fields and so 2 values. A header of one field gives -1 and is refused.
  const std::int32_t valueCount = headerFields - 2;
  if (valueCount < 0) throw ERangeError();
  requireAttributeColumns(model, valueCount);
  if (report.warning) {
    // Values are read by their column whatever its name; a table whose names differ from the
    // model's is most likely another kind of table, and its scores meaningless.
    std::vector<std::string> modelNames;
    for (std::size_t k = 0; k < model.cutpoints().size(); ++k) {
      modelNames.push_back(model.attributeName(k));
    }
    // Drops the first and last header keys, which are the name and the class. These are compared
    // with one model name per cut point.
    const std::vector<std::string> tableNames(fields.keys.begin() + 1, fields.keys.end() - 1);
    const std::string mismatch = columnMismatch(modelNames, tableNames);
    if (!mismatch.empty()) report.warning(mismatch);
  }
  if (report.forecastCleared) report.forecastCleared();

  // Sized once from the header and reused for every line.
  arrreal point(static_cast<std::size_t>(valueCount), 0.0);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    fields.parse(lines[i]);
    const std::int32_t m = fields.size();
    requireNoExtraFields(m, headerFields, i + 1);
    // Every line starts from zeros, so a short line never borrows another line's values.
    std::fill(point.begin(), point.end(), 0.0);
    // Only the fields between the first and the last are values, and the last field is taken as
    // the class even on a short line. For example, with a 4-field header, "x,3,1" gives point {3,
    // 0} and class "1". Columns are passed to tableNumber counting from 1.
    for (std::int32_t j = 1; j <= m - 2; ++j) {
      point[static_cast<std::size_t>(j - 1)] = tableNumber(
          fields.keys[static_cast<std::size_t>(j)], i + 1, static_cast<std::size_t>(j + 1), format);
    }
    const double score = model.score(point);
    if (report.forecastLine) {
      report.forecastLine(forecastLine(fields.keys.front(), fields.keys.back(), score, format));
    }
    if (report.scored) report.scored(fields.keys.front(), fields.keys.back(), score);
  }
}

Metrics evaluateStoredModel(const std::string& name, const std::string& tableText,
                            ApplyReport report, const NumberFormat& format) {
  std::vector<ScoredObservation> observations;
  // report is a copy, so the caller's own scored callback stays untouched. The wrapper still calls
  // that callback after recording the row.
  auto scored = report.scored;
  // Captures observations by reference; this is valid because runApplyModel returns before
  // observations goes out of scope.
  report.scored = [&](const std::string& rowName, const std::string& classField, double score) {
    observations.push_back({evaluationClass(classField, format), score});
    if (scored) scored(rowName, classField, score);
  };
  runApplyModel(name, tableText, report, format);
  // The observations are judged only after every row has been scored; a failure in runApplyModel
  // leaves nothing to judge.
  return evaluateScores(observations);
}
