/*
 * Turns a pattern table into a list in text, CSV or JSON, and an explanation into lines of text.
 * The list forms share kColumns, with a weight column before the rule for a weighted model. Text
 * and CSV share one cell builder: text rounds shares to four places and shows a missing one as
 * "-", while CSV keeps full precision and leaves it empty. JSON writes numbers and null. All
 * output goes through the caller's TextSink, a line or an object at a time.
 */
#include "PatternReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "CsvField.h"
#include "JsonText.h"
#include "NumberText.h"

namespace {

std::string shareText(const std::optional<double>& share, const NumberFormat& format) {
  return share ? numberText(*share, format) : "";
}

// The rule is the last column, so columnNames drops it and each writer appends it after the other
// cells.
constexpr std::array<const char*, 8> kColumns = {
    "pattern", "class", "degree", "positive", "negative", "prevalence", "homogeneity", "rule"};

// The column names before the rule: a weighted model's patterns have a weight after their
// shares.
std::vector<std::string> columnNames(const PatternTable& table) {
  std::vector<std::string> names(kColumns.begin(), kColumns.end() - 1);
  if (table.rules().weighted()) names.emplace_back("weight");
  return names;
}

// The columns of one pattern before the rule.
std::vector<std::string> cells(const PatternTable& table, std::int32_t j, bool shortShares) {
  const NumberFormat& format = table.rules().format();
  // Both functions take the same arguments, so one is picked once for every share in the row.
  const auto share = shortShares ? shareForReading : shareText;
  std::vector<std::string> row{table.name(j),
                               table.isPositive(j) ? "1" : "0",
                               integerText(table.degree(j)),
                               integerText(table.covered(j).positive),
                               integerText(table.covered(j).negative),
                               share(table.prevalence(j), format),
                               share(table.homogeneity(j), format)};
  if (table.rules().weighted()) {
    // The weight is the magnitude of the pattern's contribution, shown without its sign.
    row.push_back(share(std::fabs(table.rules().contribution(j)), format));
  }
  return row;
}

nlohmann::ordered_json patternJson(const PatternTable& table, std::int32_t j) {
  const ModelRules& rules = table.rules();
  const auto share = [](const std::optional<double>& s) {
    return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json conditions = nlohmann::ordered_json::array();
  for (const Condition& c : rules.conditions(j)) {
    const arrreal& cuts = rules.cutpoints(static_cast<std::size_t>(c.attribute));
    const auto cut = [&](std::int32_t i) {
      // A negative cutpoint index is written as null, meaning the condition has no cutpoint on
      // that side.
      return i < 0 ? nlohmann::ordered_json(nullptr)
                   : nlohmann::ordered_json(cuts[static_cast<std::size_t>(i)]);
    };
    conditions.push_back({{"attribute", rules.attributeName(static_cast<std::size_t>(c.attribute))},
                          {"lower", cut(c.lower)},
                          {"upper", cut(c.upper)}});
  }
  nlohmann::ordered_json json = {{"pattern", table.name(j)},
          {"class", table.isPositive(j) ? 1 : 0},
          {"degree", table.degree(j)},
          {"positive", table.covered(j).positive},
          {"negative", table.covered(j).negative},
          {"prevalence", share(table.prevalence(j))},
          {"homogeneity", share(table.homogeneity(j))},
          {"rule", table.rule(j)},
          {"conditions", std::move(conditions)}};
  // Because ordered_json keeps insertion order, the weight comes after the rule and conditions,
  // unlike its place in the text and CSV columns.
  if (rules.weighted()) json["weight"] = std::fabs(rules.contribution(j));
  return json;
}

void writeText(const PatternTable& table, const std::vector<std::int32_t>& order,
               const TextSink& out) {
  const ModelRules& rules = table.rules();
  std::string summary = integerText(rules.positiveCount()) + " positive and " +
                        integerText(rules.negativeCount()) + " negative patterns";
  if (table.hasTable()) {
    summary += "; the table has " + integerText(table.positiveRows()) + " rows of class 1 and " +
               integerText(table.negativeRows()) + " of class 0";
    // Rows of neither class are mentioned only when there are some.
    if (table.unclassifiedRows() > 0) {
      summary += " (" + integerText(table.unclassifiedRows()) + " of neither, counted on no side)";
    }
  }
  out(summary + ".\n");
  const std::vector<std::string> names = columnNames(table);
  std::vector<std::size_t> width(names.size());
  // The header names set the starting widths, so no column is narrower than its title.
  for (std::size_t c = 0; c < width.size(); ++c) width[c] = names[c].size();
  // Widths from every listed row, then the rows: two passes over the numbers only.
  for (const std::int32_t j : order) {
    const auto row = cells(table, j, true);
    for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
  }
  const auto line = [&](const std::vector<std::string>& row, const std::string& rule) {
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Names and the class read from the left, numbers from the right.
      const std::string pad(width[c] - row[c].size(), ' ');
      // Columns 0 and 1 are the pattern name and the class. The pad is never negative, because
      // every printed row was measured in the first pass.
      text += c < 2 ? row[c] + pad : pad + row[c];
      text += "  ";
    }
    out(text + rule + "\n");
  };
  std::vector<std::string> head = names;
  // Capitalizes by ASCII arithmetic, which works because every column name starts with a lowercase
  // letter: "degree" becomes "Degree".
  for (std::string& name : head) name[0] = static_cast<char>(name[0] - 'a' + 'A');
  line(head, "Rule");
  for (const std::int32_t j : order) line(cells(table, j, true), table.rule(j));
}

}  // namespace

void writePatternList(const PatternTable& table, const std::vector<std::int32_t>& order,
                      PatternListFormat format, const TextSink& out) {
  switch (format) {
    case PatternListFormat::Text:
      writeText(table, order, out);
      return;
    case PatternListFormat::Csv: {
      std::string head;
      for (const std::string& column : columnNames(table)) head += column + ",";
      // The header is the names, then "rule"; in the rows each cell, the rule included, goes
      // through csvField.
      out(head + kColumns.back() + "\n");
      for (const std::int32_t j : order) {
        std::string line;
        for (const std::string& cell : cells(table, j, false)) line += csvField(cell) + ",";
        out(line + csvField(table.rule(j)) + "\n");
      }
      return;
    }
    case PatternListFormat::Json:
      // One object per pattern, each made by the JSON library, so that a long list streams.
      out("[");
      for (std::size_t i = 0; i < order.size(); ++i) {
        // The comma comes before each element on its own indented line, so none trails; an empty
        // order gives "[]".
        out(std::string(i > 0 ? ",\n  " : "\n  ") + jsonText(patternJson(table, order[i])));
      }
      out(order.empty() ? "]\n" : "\n]\n");
      return;
  }
}

std::vector<std::string> explanationText(const ModelRules& rules, const Explanation& e,
                                         const std::string& title) {
  const NumberFormat& format = rules.format();
  const auto number = [&](double v) { return numberText(v, format); };
  // A change is a difference of two table numbers: at 12 significant digits it reads as the
  // user would write it (0.00027, not 0.000269999999999999).
  const auto amount = [&](double v) {
    // Worked: 0.000269999999999999 has log10 near -3.57, floor -4, so scale is 10^15; rounding
    // 269999999999.999 gives 270000000000, and dividing back gives 0.00027.
    if (v == 0 || !std::isfinite(v)) return number(v);
    const double scale = std::pow(10.0, 11 - std::floor(std::log10(std::fabs(v))));
    return number(std::round(v * scale) / scale);
  };
  // Names padded to the longest the model has, so that the rules line up.
  const std::size_t nameWidth =
      1 + integerText(std::max(rules.positiveCount(), rules.negativeCount())).size() + 2;
  // nameWidth is one plus the digits of the larger pattern count plus two, so with 1500 patterns
  // it is 7; std::min leaves a longer name unpadded instead of wrapping the size.
  const auto padded = [&](const std::string& name) {
    return name + std::string(nameWidth - std::min(nameWidth, name.size()), ' ');
  };
  std::vector<std::string> lines;
  lines.push_back(title + ": score " + number(e.score));
  lines.push_back("  = " + integerText(static_cast<std::int64_t>(e.forPatterns.size())) + "/" +
                  integerText(e.positivePatterns) + " positive patterns - " +
                  integerText(static_cast<std::int64_t>(e.againstPatterns.size())) + "/" +
                  integerText(e.negativePatterns) + " negative patterns");
  if (rules.weighted()) {
    // Each pattern adds its own weight: the list shows it beside the pattern.
    lines.back() = "  = the weights of " +
                   integerText(static_cast<std::int64_t>(e.forPatterns.size())) + " of " +
                   integerText(e.positivePatterns) + " positive patterns - those of " +
                   integerText(static_cast<std::int64_t>(e.againstPatterns.size())) + " of " +
                   integerText(e.negativePatterns) + " negative patterns";
  }
  const auto list = [&](const std::vector<std::int32_t>& patterns, const std::string& heading,
                        double share) {
    if (rules.weighted()) {
      lines.push_back(heading + ": " + integerText(static_cast<std::int64_t>(patterns.size())) +
                      " patterns, each with its weight");
      // The weights padded to the longest, so that the rules line up.
      std::vector<std::string> weights;
      std::size_t width = 0;
      for (const std::int32_t j : patterns) {
        const double c = rules.contribution(j);
        // Positive weights get an explicit plus, so both signs show and the width counts that
        // character.
        weights.push_back((c > 0 ? "+" : "") + number(c));
        width = std::max(width, weights.back().size());
      }
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        // Two spaces follow the widest weight: with "+0.5" and "-1.25" the first gets three spaces
        // and the second two.
        lines.push_back("  " + padded(rules.name(patterns[i])) + weights[i] +
                        std::string(width - weights[i].size() + 2, ' ') +
                        rules.rule(patterns[i]));
      }
      return;
    }
    // Unweighted, every pattern on a side adds the same share, so the share is printed once, in
    // the heading.
    lines.push_back(heading + ": " + integerText(static_cast<std::int64_t>(patterns.size())) +
                    " patterns, each " + (share > 0 ? "+" : "") + number(share));
    for (const std::int32_t j : patterns)
      lines.push_back("  " + padded(rules.name(j)) + rules.rule(j));
  };
  list(e.forPatterns, "For", e.positiveShare);
  list(e.againstPatterns, "Against", e.negativeShare);
  // One line per missing attribute, with the count of patterns it rules out.
  for (const auto& [attribute, patterns] : e.missing) {
    lines.push_back(rules.attributeName(static_cast<std::size_t>(attribute)) +
                    " is missing: the " + integerText(patterns) +
                    " pattern(s) with a condition on it cannot hold");
  }
  lines.push_back("Near misses: " + integerText(static_cast<std::int64_t>(e.nearMisses.size())) +
                  " patterns failed by one condition");
  // Raising states the amount to add; lowering names the bound to go below.
  for (const NearMiss& m : e.nearMisses) {
    const std::string& attribute =
        rules.attributeName(static_cast<std::size_t>(m.condition.attribute));
    std::string change =
        m.raise ? "raise it by " + amount(m.change) : "lower it below " + number(m.bound);
    // When lowering, the excess shown is the negated change, and a change of 0 means the value
    // sits on the bound.
    if (!m.raise)
      change += m.change == 0 ? " (it lies on it)" : " (by more than " + amount(-m.change) + ")";
    // A missing value (NaN) is said in words rather than printed as a number.
    lines.push_back("  " + padded(rules.name(m.pattern)) + rules.conditionText(m.condition) +
                    " fails: " + attribute + (std::isnan(m.value) ? " is missing" : " is " + number(m.value)) + "; " + change +
                    " -> score " + number(m.scoreAfter));
  }
  return lines;
}

std::string observationTitle(const ObservationTable& table, std::size_t row) {
  return table.name(row) + " (line " + integerText(static_cast<std::int64_t>(table.lineNumber(row))) +
         ", class " + table.classField(row) + ")";
}

std::string shareForReading(const std::optional<double>& share, const NumberFormat& format) {
  // The share is rounded to four decimals before formatting, so 0.123456 becomes 0.1235.
  return share ? numberText(std::round(*share * 1e4) / 1e4, format) : "-";
}
