/*
 * Turns the parameter texts typed by the user and a data table text into checked values for a
 * build. readParameters converts all four shares before it checks grid size and degree, and it
 * checks the share ranges last, so that order decides which failure is reported first.
 * parameterTexts writes values back in the forms readParameters reads. intake checks the parameter
 * ranges again and validates the header's names, then reads each observation line into a row of
 * numbers and a class. readSupportCover and supportCoverWord turn the --support word into its
 * number and back.
 */
#include "Intake.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "KeyedLists.h"
#include "LadError.h"
#include "NameText.h"
#include "NumberText.h"
#include "TableText.h"
#include "TextRoutines.h"

namespace {

std::int32_t classOf(const std::string& field, std::size_t lineNo, std::size_t column,
                     const NumberFormat& format) {
  // The class is read as any table number and then truncated toward zero, so "1.9" gives class 1
  // and "-0.7" gives 0. A value beyond the int32 limits, such as 3e9, is refused rather than cast.
  const double value = std::trunc(tableNumber(field, lineNo, column, format));
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw LadError("Line " + integerText(static_cast<std::int64_t>(lineNo)) + ": the class '" + field +
                   "' is out of range");
  }
  return static_cast<std::int32_t>(value);
}

// A conversion failure is raised again as ParameterError, so the message starts with the box's
// caption and the caller knows which box to correct.
double realParameter(ParameterField field, const std::string& text, const NumberFormat& format) {
  try {
    return numberFromText(text, format);
  } catch (const EConvertError& e) {
    throw ParameterError(field, e.what());
  }
}

// A share between 0 and 1; anything else (not a number included) is refused.
Share share(ParameterField field, double value, const NumberFormat& format) {
  if (!Share::holds(value)) {
    throw ParameterError(field,
                         "must lie between 0 and 1 (it is " + numberText(value, format) + ")");
  }
  // The double becomes a Share here, only after the range check has passed.
  return value;
}

}  // namespace

// NegativePrevalence breaks out of the switch to reach the final return. That return also gives
// the function a result on every path, even for a value outside the enum.
const char* parameterCaption(ParameterField field) {
  switch (field) {
    case ParameterField::GridSize:
      return "Grid Size";
    case ParameterField::Degree:
      return "Degree";
    case ParameterField::PositiveHomogeneity:
      return "Positive Homogeneity";
    case ParameterField::PositivePrevalence:
      return "Positive Prevalence";
    case ParameterField::NegativeHomogeneity:
      return "Negative Homogeneity";
    case ParameterField::NegativePrevalence:
      break;
  }
  return "Negative Prevalence";
}

LearningParameters readParameters(const ParameterTexts& parameters, const NumberFormat& format) {
  // Grid size and degree are read by spinValue. A result below 1 is reported only after all four
  // shares have converted.
  const std::int32_t grid = spinValue(parameters.gridSize);
  const std::int32_t degree = spinValue(parameters.degree);
  using F = ParameterField;
  const double posHom =
      realParameter(F::PositiveHomogeneity, parameters.positiveHomogeneity, format);
  const double posPrev =
      realParameter(F::PositivePrevalence, parameters.positivePrevalence, format);
  const double negHom =
      realParameter(F::NegativeHomogeneity, parameters.negativeHomogeneity, format);
  const double negPrev =
      realParameter(F::NegativePrevalence, parameters.negativePrevalence, format);
  // Out of these ranges a build would write an empty or meaningless model as a success.
  if (grid < 1) {
    // The message quotes the text as it was typed, not the integer read from it.
    throw ParameterError(
        F::GridSize, "must be at least 1 (it is " + quotedForMessage(parameters.gridSize) + ")");
  }
  if (degree < 1) {
    throw ParameterError(F::Degree,
                         "must be at least 1 (it is " + quotedForMessage(parameters.degree) + ")");
  }
  LearningParameters read;
  read.gridSize = grid;
  read.degree = degree;
  // The share ranges are checked in field order, so if both homogeneities are out of range, only
  // Positive Homogeneity is reported.
  read.positiveHomogeneity = share(F::PositiveHomogeneity, posHom, format);
  read.positivePrevalence = share(F::PositivePrevalence, posPrev, format);
  read.negativeHomogeneity = share(F::NegativeHomogeneity, negHom, format);
  read.negativePrevalence = share(F::NegativePrevalence, negPrev, format);
  return read;
}

ParameterTexts parameterTexts(const LearningParameters& parameters, const NumberFormat& format) {
  ParameterTexts texts;
  texts.gridSize = integerText(parameters.gridSize);
  texts.degree = integerText(parameters.degree);
  texts.positiveHomogeneity = numberText(parameters.positiveHomogeneity, format);
  texts.positivePrevalence = numberText(parameters.positivePrevalence, format);
  texts.negativeHomogeneity = numberText(parameters.negativeHomogeneity, format);
  texts.negativePrevalence = numberText(parameters.negativePrevalence, format);
  return texts;
}

void requireParameterRanges(const LearningParameters& parameters) {
  // Values made elsewhere than from the boxes' texts (a program's own, say) are held to the
  // same ranges; the shares hold theirs by their type.
  using F = ParameterField;
  if (parameters.gridSize < 1) {
    throw ParameterError(F::GridSize, "must be at least 1 (it is " +
                                          quotedForMessage(integerText(parameters.gridSize)) + ")");
  }
  if (parameters.degree < 1) {
    throw ParameterError(F::Degree, "must be at least 1 (it is " +
                                        quotedForMessage(integerText(parameters.degree)) + ")");
  }
}

// Checks the parameter ranges first, because values built in code never went through
// readParameters.
TrainingTable intake(const LearningParameters& parameters, const std::string& tableText,
                     const NumberFormat& format) {
  requireParameterRanges(parameters);
  const std::vector<std::string> lines = tableLines(tableText);
  requireLines(lines);
  const std::string& header = tableLine(lines, 0);
  TextList fields;
  fields.parse(header);
  const std::int32_t headerFields = fields.size();
  // n is the number of attributes: the header's fields minus the name and class columns. For
  // example, "Name,a,b,Class" has 4 fields, so n = 2. One field gives n < 0 and a range error; two
  // fields give the message below.
  const std::int32_t n = headerFields - 2;
  if (n < 0) throw ERangeError();
  if (n == 0) {
    throw LadError(
        "The header has no attribute column: a table needs a name column, at least one "
        "attribute and the class column");
  }
  // The names are the header without its first field and without ",Class": a name that only
  // begins with "Class" would lose those letters.
  for (std::int32_t j = 1; j < headerFields; ++j) {
    // The loop also checks the last field, so the class column's own name is held to both rules.
    // Field j is reported as column j + 1, counting the name column as column 1.
    const std::string& name = fields.keys[static_cast<std::size_t>(j)];
    // Names go into the model's files and into code exported from it: a NUL or a line break
    // there could end a line or a quoted name early.
    const std::string problem = controlCharacterProblem(name);
    if (!problem.empty()) {
      throw LadError("Column " + integerText(j + 1) + " of the header " + problem +
                     "; a name may hold no control characters (bytes 0x00 to 0x1F and 0x7F)");
    }
    // rfind with position 0 is a prefix test: "Classic" is refused, while "Class" and "MyClass"
    // pass.
    if (name.rfind("Class", 0) == 0 && name != "Class") {
      throw LadError("Column " + integerText(j + 1) + " of the header is named " +
                     quotedForMessage(name) +
                     "; no column may have a name that begins with \"Class\" unless it is the "
                     "class column named \"Class\"");
    }
  }
  // Checked after the header names, so a bad header is reported even when the table has only a
  // header.
  if (lines.size() < 2) {
    throw LadError("The data table has a header but no observation lines");
  }

  const std::size_t observations = lines.size() - 1;
  // Each row starts as n zeros and is filled in from its line below.
  matreal values(observations, arrreal(static_cast<std::size_t>(n), 0.0));
  arrint classes(observations, 0);

  const std::size_t comma = header.find(',');
  // For example, "Name,a,b,Class" becomes "a,b,Class" here and then "a,b" after the replacement.
  const std::string names = comma == std::string::npos ? header : header.substr(comma + 1);
  std::string attributeLine = replacestr(names, ",Class", "", true);

  for (std::size_t r = 0; r < observations; ++r) {
    const std::size_t lineNo = r + 2;
    // fields is reused for each line; the header's keys are not needed once its names have been
    // checked.
    fields.parse(lines[r + 1]);
    const std::int32_t m = fields.size();
    requireNoExtraFields(m, headerFields, lineNo);
    arrreal& row = values[r];
    for (std::int32_t j = 1; j <= m - 2; ++j) {
      row[static_cast<std::size_t>(j - 1)] =
          tableNumber(fields.keys[static_cast<std::size_t>(j)], lineNo,
                      static_cast<std::size_t>(j + 1), format);
    }
    // The last field of the line is its class, reported as column m.
    classes[r] = classOf(fields.keys[static_cast<std::size_t>(m - 1)], lineNo,
                                    static_cast<std::size_t>(m), format);
  }
  return TrainingTable(std::move(attributeLine), std::move(values), std::move(classes), format);
}

std::int32_t readSupportCover(const std::string& text) {
  if (text == "auto") return kSupportAuto;
  if (text == "all") return kSupportAll;
  std::int32_t k = 0;
  // from_chars must consume the whole text, so "3x" is refused. It does not accept a leading "+",
  // and it reports an error on int32 overflow. k >= 1 refuses "0" and "-2", and the empty text is
  // refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), k);
  if (error == std::errc() && end == text.data() + text.size() && !text.empty() && k >= 1) {
    return k;
  }
  throw LadError("--support: " + quotedForMessage(text) +
                 " is not a support set; use auto (a support set only when attributes far "
                 "outnumber observations), all (search every attribute), or K, a whole number "
                 "of at least 1 (keep attributes enough to tell each positive training "
                 "observation from each negative one K times)");
}

std::string supportCoverWord(std::int32_t supportCover) {
  // kSupportAuto is tested first, so it keeps its own word. Any other value at or below
  // kSupportAll is written as "all".
  if (supportCover == kSupportAuto) return "auto";
  if (supportCover <= kSupportAll) return "all";
  return integerText(supportCover);
}
