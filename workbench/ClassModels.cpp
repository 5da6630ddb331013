/*
 * Reads a model per class from an index file and the models it names, which are looked up in
 * NAME's folder. It scores every table row with each of those models and forecasts the class whose
 * model scores highest. loadClassModels and applyClassModels produce ClassForecasts in the index's
 * class order, which classForecastHeader and classForecastLine write as CSV.
 * evaluateClassForecasts turns the forecasts into a confusion matrix, per-class precision, recall
 * and F1, their plain and row-weighted means, and a one-against-rest AUC and ROC per class, and
 * classMetricsReport lays these out as text lines. refuseClassModelsAsOne stops a name that is
 * read as one model when it names a set of class models.
 */
#include "ClassModels.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ApplyModel.h"
#include "CsvField.h"
#include "Evaluation.h"
#include "LadError.h"
#include "LineFile.h"
#include "ModelFiles.h"
#include "ModelSet.h"
#include "StoredPatternCounts.h"

// Only tests that the index file exists; the index is neither read nor checked here.
bool hasClassModels(const std::string& name) {
  return std::filesystem::exists(classIndexFileName(name));
}

void refuseClassModelsAsOne(const std::string& name) {
  // Nothing is refused when NAME's single model file exists, even with an index beside it, or when
  // there is no index at all.
  if (std::filesystem::exists(modelFileName(name, ModelFileKind::Model)) || !hasClassModels(name)) {
    return;
  }
  const std::string indexFile = classIndexFileName(name);
  std::string names;  // "; its classes' models are 'q-a', 'q-b' and 'q-c'"
  try {
    const ClassIndex index = ClassIndex::fromText(readFileBytes(indexFile), indexFile);
    // Index entries are relative to NAME's folder: for "runs/q" they are joined to "runs", and for
    // a bare "q" the empty parent leaves them as written.
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    const std::size_t count = index.models.size();
    for (std::size_t i = 0; i < count; ++i) {
      // The separators join the names as a list: with three models the pieces are the opening
      // phrase, ", " and " and "; with two, the opening phrase and " and "; with one, only the
      // opening phrase.
      names += i == 0 ? "; its classes' models are " : i + 1 == count ? " and " : ", ";
      names += quotedForMessage((folder / index.models[i]).string());
    }
  } catch (const std::exception&) {
    // An index that does not read: the message still says what NAME is, without the names.
  }
  // Reaching here always throws, so a caller goes on only with a name that is one model or no
  // class-model set.
  throw LadError(name + " is a model per class (" + indexFile +
                 " names one model for each class), not one model " +
                 modelFileName(name, ModelFileKind::Model) +
                 ": apply and evaluate read it whole; patterns, explanations and exports read one "
                 "model, so give one class's model as the name" +
                 names);
}

// Loads in the index's order so that models[c] belongs to index.layout.classes[c], which
// applyClassModels and the evaluation rely on.
LoadedClassModels loadClassModels(const std::string& name, const NumberFormat& format,
                                  const std::function<void(const std::string&)>& warning) {
  LoadedClassModels loaded;
  loaded.index = readClassIndex(name);
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  for (const std::string& model : loaded.index.models) {
    loaded.models.push_back(loadModel((folder / model).string(), format, warning));
    // Each model is checked against the index's attribute column count right after it is read, so
    // a mismatch stops the load before the remaining models are read and no partial result is
    // returned.
    requireAttributeColumns(*loaded.models.back(),
                            static_cast<std::int32_t>(loaded.index.layout.attributeColumns.size()));
  }
  return loaded;
}

// Reads only the index, not the models, and returns the model names joined to NAME's folder, as
// loadClassModels would open them.
ClassModelNames classModelNames(const std::string& name) {
  const std::string indexFile = classIndexFileName(name);
  const ClassIndex index = ClassIndex::fromText(readFileBytes(indexFile), indexFile);
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  ClassModelNames names;
  names.classes = index.layout.classes;
  for (const std::string& model : index.models) names.models.push_back((folder / model).string());
  return names;
}

// One model without stored counts makes the whole answer empty rather than a partial sum; with no
// models at all the result is a default PatternCounts.
std::optional<PatternCounts> storedClassModelCounts(const ClassModelNames& names) {
  PatternCounts all;
  for (const std::string& model : names.models) {
    const std::optional<PatternCounts> counts = storedPatternCounts(model);
    if (!counts) return std::nullopt;
    all.positive += counts->positive;
    all.negative += counts->negative;
  }
  return all;
}

// std::max_element returns the first of equal maxima, so ties go to the lower class index: scores
// {0.2, 0.7, 0.7} forecast class 1.
std::size_t forecastClass(const std::vector<double>& scores) {
  return static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

ClassForecasts applyClassModels(const std::string& name, const std::string& tableText,
                                const NumberFormat& format) {
  ClassForecasts out;
  LoadedClassModels loaded = loadClassModels(name, format);
  out.index = std::move(loaded.index);
  const std::vector<std::shared_ptr<const Model>>& models = loaded.models;
  // The table is read by the index's layout, the same column count each model was checked against
  // while loading.
  const ReadTable table = readTableAs(tableText, "The data table", out.index.layout, format);
  out.notes = table.notes;
  for (std::size_t r = 0; r < table.values.size(); ++r) {
    ClassForecast row{table.names[r], table.classFields[r], {}, 0};
    // Scores are pushed in model order, so scores[c] and layout.classes[c] describe the same
    // class.
    for (const auto& model : models) row.scores.push_back(model->score(table.values[r]));
    row.forecast = forecastClass(row.scores);
    out.rows.push_back(std::move(row));
  }
  return out;
}

// row.forecast indexes both row.scores and the index's classes, so the row must come from these
// same forecasts.
std::string classForecastLine(const ClassForecasts& forecasts, const ClassForecast& row,
                              const NumberFormat& format) {
  std::string line = csvField(row.name) + "," + csvField(row.classField) + "," +
                     csvField(numberText(row.scores[row.forecast], format)) + "," +
                     csvField(forecasts.index.layout.classes[row.forecast]);
  for (const double score : row.scores) line += "," + csvField(numberText(score, format));
  return line;
}

// The score columns follow the class order in which classForecastLine writes its scores.
std::string classForecastHeader(const std::vector<std::string>& classes) {
  std::string header = "Name,Class,Score,Forecast";
  for (const std::string& c : classes) header += "," + csvField("Score " + c);
  return header;
}

ClassMetrics evaluateClassForecasts(const ClassForecasts& forecasts) {
  return evaluateClassForecasts(forecasts.index.layout.classes, forecasts.rows);
}

ClassMetrics evaluateClassForecasts(const std::vector<std::string>& classes,
                                    const std::vector<ClassForecast>& rows) {
  ClassMetrics m;
  m.classes = classes;
  const std::size_t k = m.classes.size();
  m.confusion.assign(k, std::vector<std::int64_t>(k, 0));
  std::vector<std::vector<ScoredObservation>> oneAgainstRest(k);
  // A row whose class field names none of the classes, an empty field included, is counted as
  // unclassed and enters neither the matrix nor any figure.
  for (const ClassForecast& row : rows) {
    const auto at = std::find(m.classes.begin(), m.classes.end(), row.classField);
    if (at == m.classes.end()) {
      ++m.unclassed;
      continue;
    }
    const auto truth = static_cast<std::size_t>(at - m.classes.begin());
    ++m.confusion[truth][row.forecast];
    ++m.rows;
    for (std::size_t c = 0; c < k; ++c) {
      // Each class gets its own one-against-rest list over the judged rows: label 1 for rows of
      // that class, 0 for the rest, each scored by that class's model.
      oneAgainstRest[c].push_back({c == truth ? 1 : 0, row.scores[c]});
    }
  }
  std::int64_t correct = 0;
  double recalls = 0;
  double f1s = 0;
  std::size_t present = 0;
  const double nan = std::nan("");
  // A share over an empty whole is NaN rather than 0, so a class never forecast has no precision
  // and a class without rows has no recall.
  const auto share = [nan](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : nan;
  };
  const auto orZero = [](double v) { return std::isnan(v) ? 0.0 : v; };
  double precisions = 0;
  double weighted[3] = {0, 0, 0};
  for (std::size_t c = 0; c < k; ++c) {
    ClassFigures f;
    f.correct = m.confusion[c][c];
    for (std::size_t o = 0; o < k; ++o) {
      f.rows += m.confusion[c][o];
      f.forecast += m.confusion[o][c];
    }
    correct += f.correct;
    f.precision = share(f.correct, f.forecast);
    f.recall = share(f.correct, f.rows);
    // Only classes with rows enter the balanced accuracy: with classes A, B and C and no C rows,
    // it is the mean of the recalls of A and B.
    if (f.rows > 0) {
      recalls += f.recall;
      ++present;
    }
    const std::int64_t both = f.rows + f.forecast;
    // 2 x correct / (rows + forecast) equals the harmonic mean of precision and recall without
    // dividing by either: correct 3, rows 4 and forecast 5 give 6 / 9 = 0.667, as do precision 0.6
    // and recall 0.75.
    f.f1 = both > 0 ? 2.0 * static_cast<double>(f.correct) / static_cast<double>(both) : 0;
    f1s += f.f1;
    precisions += orZero(f.precision);
    // Each class is weighted by its rows, and all classes' rows add up to m.rows, so the weighted
    // recall comes out equal to the accuracy.
    const auto rows = static_cast<double>(f.rows);
    weighted[0] += rows * orZero(f.precision);
    weighted[1] += rows * orZero(f.recall);
    weighted[2] += rows * f.f1;
    m.perClass.push_back(f);
    Metrics one = evaluateScores(oneAgainstRest[c]);
    m.auc.push_back(one.auc);
    m.roc.push_back(std::move(one.roc));
  }
  m.accuracy = m.rows > 0 ? static_cast<double>(correct) / static_cast<double>(m.rows) : nan;
  m.balancedAccuracy = present > 0 ? recalls / static_cast<double>(present) : nan;
  // The macro means divide by every class, so a class without rows adds 0 for its recall and F1,
  // while the balanced accuracy divides only by the classes present.
  m.macroF1 = k > 0 && m.rows > 0 ? f1s / static_cast<double>(k) : nan;
  const bool judged = k > 0 && m.rows > 0;
  const auto classCount = static_cast<double>(k);
  const auto allRows = static_cast<double>(m.rows);
  m.macroPrecision = judged ? precisions / classCount : nan;
  m.macroRecall = judged ? recalls / classCount : nan;
  m.weightedPrecision = judged ? weighted[0] / allRows : nan;
  m.weightedRecall = judged ? weighted[1] / allRows : nan;
  m.weightedF1 = judged ? weighted[2] / allRows : nan;
  return m;
}

// With no judged rows every class would count as never forecast, so nothing is reported.
std::vector<std::string> classesNeverForecast(const ClassMetrics& m) {
  std::vector<std::string> never;
  if (m.rows == 0) return never;
  for (std::size_t c = 0; c < m.perClass.size(); ++c) {
    if (m.perClass[c].forecast == 0) never.push_back(m.classes[c]);
  }
  return never;
}

std::string neverForecastWarning(const ClassMetrics& m) {
  const std::vector<std::string> never = classesNeverForecast(m);
  if (never.empty()) return "";
  std::string names;
  for (const std::string& c : never) names += (names.empty() ? "" : ", ") + c;
  return "Never forecast: " + names + " (no row scores highest with " +
         (never.size() == 1 ? "its model)" : "their models)");
}

// Classes whose AUC is NaN are skipped rather than counted as 0.
double meanClassAuc(const ClassMetrics& m) {
  double sum = 0;
  std::size_t known = 0;
  for (const double auc : m.auc) {
    if (std::isnan(auc)) continue;
    sum += auc;
    ++known;
  }
  return known > 0 ? sum / static_cast<double>(known) : std::nan("");
}

std::vector<std::string> classMetricsReport(const ClassMetrics& m, const NumberFormat& format) {
  std::vector<std::string> lines;
  lines.push_back("Observations: " + integerText(m.rows) + " of " +
                  integerText(static_cast<std::int64_t>(m.classes.size())) + " classes" +
                  (m.unclassed > 0
                       ? " (" + integerText(m.unclassed) + " without a known class left out)"
                       : std::string()));
  lines.push_back("Accuracy: " + metricText(m.accuracy, format));
  lines.push_back("Balanced accuracy: " + metricText(m.balancedAccuracy, format));
  lines.push_back("Macro F1: " + metricText(m.macroF1, format));
  const std::string never = neverForecastWarning(m);
  if (!never.empty()) lines.push_back(never);
  lines.push_back("");
  lines.push_back("Confusion matrix (rows: class, columns: forecast):");
  // Each confusion column is as wide as the longest class name, at least 5, plus two spaces; for
  // classes "setosa" and "virginica" each cell is 11 characters, right-aligned, and a longer text
  // still gets one leading space.
  std::size_t width = 5;
  for (const std::string& c : m.classes) width = std::max(width, c.size());
  auto cell = [&](const std::string& text) {
    return std::string(width + 2 > text.size() ? width + 2 - text.size() : 1, ' ') + text;
  };
  std::string head = std::string(width, ' ');
  for (const std::string& c : m.classes) head += cell(c);
  lines.push_back(head);
  for (std::size_t c = 0; c < m.classes.size(); ++c) {
    // width is at least every class name's length, so the padding count never wraps below zero.
    std::string line = m.classes[c] + std::string(width - m.classes[c].size(), ' ');
    for (const std::int64_t n : m.confusion[c]) line += cell(integerText(n));
    lines.push_back(line);
  }
  lines.push_back("");
  // Each class's precision, recall and F1, then their plain and weighted means.
  std::size_t first = std::string("Weighted average").size();
  // The first column fits "Weighted average" (16 characters) or the longest class name, whichever
  // is longer.
  for (const std::string& c : m.classes) first = std::max(first, c.size());
  const auto right = [](const std::string& text, std::size_t w) {
    return std::string(w + 2 > text.size() ? w + 2 - text.size() : 1, ' ') + text;
  };
  const auto left = [&](const std::string& text) {
    return text + std::string(first > text.size() ? first - text.size() : 0, ' ');
  };
  const auto figures = [&](double p, double r, double f) {
    return right(metricText(p, format), 9) + right(metricText(r, format), 6) +
           right(metricText(f, format), 6);
  };
  lines.push_back(left("Class") + right("Rows", 6) + right("Forecast", 8) + right("Precision", 9) +
                  right("Recall", 6) + right("F1", 6));
  for (std::size_t c = 0; c < m.classes.size(); ++c) {
    const ClassFigures& f = m.perClass[c];
    lines.push_back(left(m.classes[c]) + right(integerText(f.rows), 6) +
                    right(integerText(f.forecast), 8) + figures(f.precision, f.recall, f.f1));
  }
  // The averages have no rows or forecasts, so this gap spans those two columns with their padding
  // and lines the figures up under Precision, Recall and F1.
  const std::string blank = std::string(6 + 2 + 8 + 2, ' ');
  lines.push_back(left("Macro average") + blank +
                  figures(m.macroPrecision, m.macroRecall, m.macroF1));
  lines.push_back(left("Weighted average") + blank +
                  figures(m.weightedPrecision, m.weightedRecall, m.weightedF1));
  lines.push_back("");
  // m.auc holds one value per class, in the classes' order, from the one-against-rest lists.
  for (std::size_t c = 0; c < m.classes.size(); ++c) {
    lines.push_back("AUC of " + m.classes[c] +
                    " against the rest: " + metricText(m.auc[c], format));
  }
  return lines;
}
