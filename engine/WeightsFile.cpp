/*
 * Writes and reads a model's pattern weights as "Posweight<n>=" lines for the positive patterns,
 * then "Negweight<n>=" lines for the negative ones, each numbered from 1. The model's count of
 * positive patterns marks where the prefix switches, so the writer and the reader agree on the
 * order. Reading compares each line with the name expected next. A mismatch, an extra or missing
 * weight, or a negative or non-finite value throws LadError with the file name and line.
 */
#include "WeightsFile.h"

#include <cmath>

#include "LadError.h"
#include "NumberText.h"

namespace {

const std::string kPosweight = "Posweight";
const std::string kNegweight = "Negweight";

[[noreturn]] void damaged(const std::string& filename, std::size_t line, const std::string& what) {
  throw LadError(filename + ", line " + std::to_string(line) + ": " + what);
}

}  // namespace

void writeWeightsFile(const Model& model, LineFileWriter& out) {
  const auto positives = static_cast<std::size_t>(model.positive().size());
  const std::vector<double>& weights = model.weights();
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const bool positive = i < positives;
    // Example: with 3 positive patterns, index 4 gives 4 - 3 + 1 = 2, written as Negweight2.
    const std::size_t number = positive ? i + 1 : i - positives + 1;
    out.writeLine((positive ? kPosweight : kNegweight) +
                  integerText(static_cast<std::int64_t>(number)) + "=" +
                  exactNumberText(weights[i], model.format()));
  }
}

std::vector<double> readWeightsFile(const std::string& filename, const Model& model,
                                    const NumberFormat& format) {
  std::vector<std::string> lines = readLineFile(filename);
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  const auto positives = static_cast<std::size_t>(model.positive().size());
  const std::size_t patterns = positives + static_cast<std::size_t>(model.negative().size());
  std::vector<double> weights;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t at = weights.size();
    // Checked before the line is parsed, so a surplus weight is reported at its own line instead
    // of being read past the model's last pattern.
    if (at == patterns) {
      damaged(filename, i + 1,
              "the model has " + integerText(static_cast<std::int64_t>(patterns)) +
                  " patterns, but the file holds more weights: " + quotedForMessage(lines[i]));
    }
    const bool positive = at < positives;
    const std::string expected =
        (positive ? kPosweight : kNegweight) +
        integerText(static_cast<std::int64_t>(positive ? at + 1 : at - positives + 1)) + "=";
    if (lines[i].rfind(expected, 0) != 0) {
      damaged(filename, i + 1,
              "expected the line \"" + expected + "...\", not " + quotedForMessage(lines[i]));
    }
    double w = 0;
    try {
      w = numberFromText(lines[i].substr(expected.size()), format);
    } catch (const EConvertError& e) {
      // Rethrows the converter's message with the file and line in front, keeping the
      // EConvertError type.
      throw EConvertError(filename + ", line " + std::to_string(i + 1) + ": " + e.what());
    }
    if (!std::isfinite(w) || w < 0) {
      damaged(filename, i + 1, "a weight is a number of at least 0, not " +
                                   quotedForMessage(lines[i].substr(expected.size())));
    }
    weights.push_back(w);
  }
  if (weights.size() != patterns) {
    // Reported at the line after the last one, since a shortfall only shows once the file has
    // ended.
    damaged(filename, lines.size() + 1,
            "the model has " + integerText(static_cast<std::int64_t>(patterns)) +
                " patterns, but the file ends after " +
                integerText(static_cast<std::int64_t>(weights.size())) + " weights");
  }
  return weights;
}
