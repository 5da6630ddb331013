/*
 * Adds the learning-parameter options to a subcommand and reads them back as LearningParameters,
 * or as the lists of a TuningGrid. In the Values form each option takes one value. In the Lists
 * form, degree, discretization, selection, support, theory and penalty take lists, and the share
 * and margin-target options are not added. Every option is stored as text and converted only in
 * read or readLists, because the numbers follow the user's NumberFormat. add must run before
 * parsing, since it binds the fields and records the format that readLists later uses.
 */
#include "ParameterOptions.h"

#include <charconv>
#include <cmath>

#include "LadError.h"
#include "NumberText.h"

namespace {

std::vector<std::int32_t> readDegrees(const std::string& text) {
  std::vector<std::int32_t> degrees;
  for (const std::string& word : listWords(text)) {
    std::int32_t d = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), d);
    // The whole word must be digits within the int32 range and at least 1. "2" is accepted, while
    // "0", "-1" and "2.5" are refused, the last because parsing stops at the dot.
    if (error != std::errc() || end != word.data() + word.size() || d < 1) {
      throw ParameterError(ParameterField::Degree,
                           quotedForMessage(word) +
                               " is not a degree; give whole numbers of at least 1, such as 2;3");
    }
    degrees.push_back(d);
  }
  // A text with no words is refused here rather than leaving an empty dimension in the grid.
  if (degrees.empty()) throw ParameterError(ParameterField::Degree, "the list of values is empty");
  return degrees;
}

std::vector<Discretization> readDiscretizations(const std::string& text) {
  std::vector<Discretization> out;
  for (const std::string& word : listWords(text)) {
    // Only these two exact words are accepted, and each word adds one entry, so repeated words
    // give repeated entries.
    if (word == "equal-frequency") {
      out.push_back(Discretization::EqualFrequency);
    } else if (word == "class-aware") {
      out.push_back(Discretization::ClassAware);
    } else {
      throw LadError("--discretize: " + quotedForMessage(word) +
                     " is not a way to choose cut points; use equal-frequency or class-aware");
    }
  }
  if (out.empty()) throw LadError("--discretize: the list of values is empty");
  return out;
}

std::vector<std::int32_t> readSelections(const std::string& text) {
  std::vector<std::int32_t> out;
  // readSelection throws on the first bad word, so the vector is either complete or never
  // returned.
  for (const std::string& word : listWords(text)) out.push_back(readSelection(word));
  if (out.empty()) throw LadError("--select: the list of values is empty");
  return out;
}

std::vector<std::int32_t> readSupports(const std::string& text) {
  std::vector<std::int32_t> out;
  for (const std::string& word : listWords(text)) out.push_back(readSupportCover(word));
  if (out.empty()) throw LadError("--support: the list of values is empty");
  return out;
}

std::vector<Theory> readTheories(const std::string& text) {
  std::vector<Theory> out;
  for (const std::string& word : listWords(text)) out.push_back(readTheory(word));
  if (out.empty()) throw LadError("--theory: the list of values is empty");
  return out;
}

// A list of numbers of at least 0 in the user's number form, for --margin-penalty.
std::vector<double> readPenalties(const std::string& text, const NumberFormat& format) {
  std::vector<double> out;
  for (const std::string& word : listWords(text)) {
    double v = 0;
    try {
      v = numberFromText(word, format);
    } catch (const EConvertError&) {
      // A conversion failure becomes -1, so badly formed text gets the same message as a negative
      // number.
      v = -1;
    }
    // !(v >= 0) also rejects NaN, which fails every comparison, and isfinite rejects infinity. For
    // example, "-0.1" and unreadable text are both refused.
    if (!(v >= 0) || !std::isfinite(v)) {
      throw LadError("--margin-penalty: " + quotedForMessage(word) +
                     " is not a penalty; give numbers of at least 0, such as 0" +
                     format.decimalSeparator + "01");
    }
    out.push_back(v);
  }
  if (out.empty()) throw LadError("--margin-penalty: the list of values is empty");
  return out;
}

}  // namespace

void ParameterOptions::add(CLI::App* command, Form form, const NumberFormat& format) {
  // The shares are options of text: they are read in the number format of LC_NUMERIC, which
  // the option parser knows nothing of.
  texts_ = parameterTexts(LearningParameters{}, format);
  // The format is kept because readLists takes none of its own.
  format_ = format;
  const bool lists = form == Form::Lists;
  command->add_option("--grid-size", gridSize_, "at most this many bins per attribute")
      ->capture_default_str();
  CLI::Option* degree = command->add_option(
      "--degree", degrees_,
      lists ? "attributes per searched subset: the values to try, such as 2;3"
            : "attributes per searched subset");
  degree->capture_default_str();
  // Only the Values form checks that the degree is a single integer, since the Lists form takes
  // texts such as "2;3".
  if (!lists) {
    // A whole number, as an integer option takes it; its range is checked with the others.
    degree->type_name("INT")->check(CLI::Validator(
        [](const std::string& text) {
          std::int32_t d = 0;
          const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
          return error == std::errc() && end == text.data() + text.size() && !text.empty()
                     ? std::string()
                     : "Value " + text + " could not be converted";
        },
        ""));
  }
  CLI::Option* discretize = command->add_option(
      "--discretize", discretizations_,
      std::string("cut points: equal-frequency bins, or class-aware splits (minimum "
                  "description length), at most --grid-size bins each") +
          (lists ? "; the values to try" : ""));
  discretize->capture_default_str();
  // In the Lists form, several words are allowed here and readDiscretizations checks each one.
  if (!lists) discretize->check(CLI::IsMember({"equal-frequency", "class-aware"}));
  command
      ->add_option("--select", selections_,
                   std::string("none: keep every pattern; cover:K: keep only patterns enough "
                               "that each training observation stays covered K times (or as "
                               "often as before, if less)") +
                       (lists ? "; the values to try, such as none;cover:3" : ""))
      ->capture_default_str();
  command
      ->add_option("--support", supports_,
                   std::string("the attributes searched: all; K: a support set, attributes "
                               "enough to tell each positive training observation from each "
                               "negative one K times; auto: a support set of ") +
                       std::to_string(kAutoSupportCover) +
                       " once attributes far outnumber observations (1,000 or more, ten "
                       "times the observations), else all" +
                       (lists ? "; the values to try, such as auto;1;3" : ""))
      ->capture_default_str();
  command->add_option(
      "--theory", theories_,
      std::string("how the patterns weigh: equal (each pattern of a side the same), or margin "
                  "(weights fitted by a linear program to a margin on the training rows; "
                  "patterns of weight 0 leave the model, the weights go to NAME.WGT)") +
          (lists ? "; the values to try, such as equal;margin" : ""))
      ->capture_default_str();
  command->add_option(
      "--margin-penalty", penalties_,
      std::string("margin theory: the cost of the weights beside the mean shortfall of the "
                  "rows below the margin (default ") +
          numberText(LearningParameters{}.marginPenalty, format) + ")" +
          (lists ? "; the values to try, such as 0" + format.decimalSeparator + "01;0" +
                       format.decimalSeparator + "1"
                 : ""));
  // The Lists form stops here, so --margin-target and the four share options are never added to
  // it.
  if (lists) return;
  command->add_option("--margin-target", marginTarget_,
                      "margin theory: the margin asked of every training row, above 0 and at "
                      "most 2 (default: the median margin of the rows under equal weights)");
  // The shares are bound to text, and their defaults come from texts_ as written in the format.
  command->add_option("--positive-homogeneity", texts_.positiveHomogeneity)->capture_default_str();
  command->add_option("--positive-prevalence", texts_.positivePrevalence)->capture_default_str();
  command->add_option("--negative-homogeneity", texts_.negativeHomogeneity)->capture_default_str();
  command->add_option("--negative-prevalence", texts_.negativePrevalence)->capture_default_str();
}

ParameterTexts ParameterOptions::texts() const {
  ParameterTexts texts = texts_;
  // The grid size is written back as text, so readParameters reads every field from text.
  texts.gridSize = integerText(gridSize_);
  // Only the first word of the degree text is used. A text with no words is passed on unchanged.
  texts.degree = listWords(degrees_).empty() ? degrees_ : listWords(degrees_).front();
  return texts;
}

LearningParameters ParameterOptions::read(const NumberFormat& format) const {
  LearningParameters parameters = readParameters(texts(), format);
  // Each reader either returns at least one value or throws, so front() always has an element.
  // Only the first listed value is used.
  parameters.discretization = readDiscretizations(discretizations_).front();
  parameters.coverTarget = readSelections(selections_).front();
  parameters.supportCover = readSupports(supports_).front();
  parameters.theory = readTheories(theories_).front();
  // An empty penalty text keeps the default penalty from LearningParameters.
  if (!penalties_.empty()) parameters.marginPenalty = readPenalties(penalties_, format).front();
  if (!marginTarget_.empty()) {
    double t = 0;
    try {
      t = numberFromText(marginTarget_, format);
    } catch (const EConvertError&) {
      // -1 fails the range check below. The range is above 0 and at most 2, so "2" is accepted
      // while "0", "2.5" and unreadable text are refused.
      t = -1;
    }
    if (!(t > 0 && t <= 2)) {
      throw LadError("--margin-target: " + quotedForMessage(marginTarget_) +
                     " is not a margin; give a number above 0 and at most 2, such as 0" +
                     format.decimalSeparator + "2");
    }
    parameters.marginTarget = t;
  }
  return parameters;
}

void ParameterOptions::readLists(TuningGrid& grid) const {
  grid.degrees = readDegrees(degrees_);
  grid.discretizations = readDiscretizations(discretizations_);
  grid.coverTargets = readSelections(selections_);
  grid.supportCovers = readSupports(supports_);
  grid.theories = readTheories(theories_);
  // Penalties replace the grid's own list only when the option was given.
  if (!penalties_.empty()) grid.marginPenalties = readPenalties(penalties_, format_);
}

Theory readTheory(const std::string& text) {
  if (text == "equal") return Theory::Equal;
  if (text == "margin") return Theory::Margin;
  throw LadError("--theory: " + quotedForMessage(text) +
                 " is not a theory; use equal (every pattern of a side weighs the same) or "
                 "margin (weights fitted to a margin on the training rows)");
}

std::int32_t readSelection(const std::string& text) {
  if (text == "none") return 0;
  const std::string prefix = "cover:";
  // rfind with position 0 tests whether the text starts with "cover:".
  if (text.rfind(prefix, 0) == 0) {
    const std::string count = text.substr(prefix.size());
    std::int32_t k = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), k);
    // "cover:3" gives 3, while "cover:", "cover:0" and "cover:3x" fall through to the error.
    // "none" is the only way to get 0.
    if (error == std::errc() && end == count.data() + count.size() && !count.empty() && k >= 1) {
      return k;
    }
  }
  throw LadError("--select: " + quotedForMessage(text) +
                 " is not a selection; use none, or cover:K with K a whole number of at "
                 "least 1 (cover:3 keeps each training observation covered three times)");
}
