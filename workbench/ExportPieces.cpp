/*
 * Builds the text fragments that the exporters assemble into scoring code in Python, C and SQL.
 * Each language has three pieces: the start of the sums, one addition per pattern, and the
 * returned score. In an unweighted model, p and n count held patterns and are divided by P and N.
 * In a weighted model, they sum each pattern's absolute contribution, and the score is p - n. The
 * SQL pieces stream through a TextSink in order and treat patterns 0 to positiveCount-1 as the
 * positive side and the rest as negative.
 */
#include "ExportPieces.h"

#include <algorithm>
#include <cmath>

#include "CodeText.h"

// Uses one flag per attribute and then a second pass over the flags, so each attribute is listed
// once however many conditions read it, and the list comes out ascending.
std::vector<std::size_t> usedAttributes(const ModelRules& rules) {
  std::vector<bool> used(rules.attributeCount(), false);
  for (std::int32_t j = 0; j < rules.size(); ++j) {
    for (const Condition& c : rules.conditions(j))
      used[static_cast<std::size_t>(c.attribute)] = true;
  }
  std::vector<std::size_t> list;
  for (std::size_t k = 0; k < used.size(); ++k) {
    if (used[k]) list.push_back(k);
  }
  return list;
}

// The separator goes only between items: {"a","b","c"} with ", " gives "a, b, c", and no parts
// give an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string patternComment(const ModelRules& dotted, std::int32_t j) {
  return commentText(dotted.name(j) + ": " + dotted.rule(j));
}

// A negative lower or upper index means no bound on that side, so a condition may give one, two or
// no comparisons; with none, sqlPatternValue writes the pattern's value without a CASE.
std::vector<std::string> comparisons(const ModelRules& rules, const Condition& c,
                                     const std::string& value, std::string (*literal)(double)) {
  const arrreal& cuts = rules.cutpoints(static_cast<std::size_t>(c.attribute));
  std::vector<std::string> out;
  if (c.lower >= 0)
    out.push_back(value + " >= " + literal(cuts[static_cast<std::size_t>(c.lower)]));
  if (c.upper >= 0) out.push_back(value + " < " + literal(cuts[static_cast<std::size_t>(c.upper)]));
  return out;
}

std::string countsText(const ModelRules& rules) {
  return std::to_string(rules.positiveCount()) + " positive and " +
         std::to_string(rules.negativeCount()) + " negative patterns on " +
         std::to_string(rules.attributeCount()) + " attributes" +
         (rules.weighted() ? " (a weighted theory: a pattern held adds its own weight, and the "
                             "shares below are sums of weights)"
                           : "");
}

// The leading "0.0" keeps the expression a valid floating value even when both sides are empty;
// for example, P = 3, N = 0 in Python gives "0.0 + float(p) / 3.0".
std::string scoreExpression(const ModelRules& rules, const std::string& p, const std::string& n,
                            const std::string& pTotal, const std::string& nTotal) {
  std::string out = "0.0";
  if (rules.positiveCount() > 0) out += " + " + p + " / " + pTotal;
  if (rules.negativeCount() > 0) out += " - " + n + " / " + nTotal;
  return out;
}

namespace {

// In a weighted model, p and n already hold summed weights, so nothing is divided.
std::string weightedScore(const ModelRules& rules) {
  std::string out = "0.0";
  if (rules.positiveCount() > 0) out += " + p";
  if (rules.negativeCount() > 0) out += " - n";
  return out;
}

std::string side(const ModelRules& rules, std::int32_t j) {
  return rules.isPositive(j) ? "p" : "n";
}

}  // namespace

std::string pythonSumsStart(const ModelRules& rules) {
  return rules.weighted() ? "    p = 0.0\n    n = 0.0\n" : "    p = 0\n    n = 0\n";
}

std::string pythonAddition(const ModelRules& rules, std::int32_t j) {
  // The sign comes from the side and not the weight: the weight's magnitude is added to n, which
  // the score subtracts.
  return side(rules, j) + " += " +
         (rules.weighted() ? decimalLiteral(std::fabs(rules.contribution(j))) : std::string("1"));
}

std::string pythonScore(const ModelRules& rules) {
  if (rules.weighted()) return weightedScore(rules);
  return scoreExpression(rules, "float(p)", "float(n)",
                         std::to_string(rules.positiveCount()) + ".0",
                         std::to_string(rules.negativeCount()) + ".0");
}

std::string cSumsStart(const ModelRules& rules) {
  const std::string type = rules.weighted() ? "    double " : "    int ";
  const std::string zero = rules.weighted() ? " = 0.0;\n" : " = 0;\n";
  std::string out;
  // Declares only a side that has patterns, matching cScore, which names p or n only then.
  if (rules.positiveCount() > 0) out += type + "p" + zero;
  if (rules.negativeCount() > 0) out += type + "n" + zero;
  return out;
}

std::string cAddition(const ModelRules& rules, std::int32_t j) {
  if (!rules.weighted()) return "++" + side(rules, j);
  return side(rules, j) + " += " + hexLiteral(std::fabs(rules.contribution(j)));
}

std::string cScore(const ModelRules& rules) {
  if (rules.weighted()) return weightedScore(rules);
  return scoreExpression(rules, "(double)p", "(double)n",
                         std::to_string(rules.positiveCount()) + ".0",
                         std::to_string(rules.negativeCount()) + ".0");
}

std::string sqlPatternValue(const ModelRules& rules, std::int32_t j,
                            const std::vector<std::string>& tests) {
  const std::string held =
      rules.weighted() ? sqlRealLiteral(std::fabs(rules.contribution(j))) : std::string("1");
  // With no tests, the pattern always holds, so its value is written bare.
  if (tests.empty()) return held;
  // The ELSE value matches the type of the held value: 0.0 beside real weights, 0 beside integer
  // counts.
  return "CASE WHEN " + joined(tests, " AND ") + " THEN " + held + " ELSE " +
         (rules.weighted() ? "0.0" : "0") + " END";
}

std::string sqlColumn(const std::string& name) {
  return "observations." + sqlIdentifier(name);
}

void writeSqlChain(std::int64_t from, std::int64_t to, const std::string& joiner,
                   const std::string& indent, const TextSink& out,
                   const std::function<void(std::int64_t)>& item) {
  constexpr std::int64_t kGroup = 64;
  std::int64_t chunk = 1;  // items per term at this level
  while (chunk * kGroup < to - from) chunk *= kGroup;
  // The last term is cut off at `to`, so it may hold fewer than chunk items.
  for (std::int64_t start = from; start < to; start += chunk) {
    if (start > from) out("\n" + indent + joiner + " ");
    // At the bottom level, items are written directly, with no parentheses.
    if (chunk == 1) {
      item(start);
      continue;
    }
    out("(\n" + indent + "  ");
    writeSqlChain(start, std::min(to, start + chunk), joiner, indent + "  ", out, item);
    out("\n" + indent + ")");
  }
}

void writeSqlSides(const ModelRules& rules, const std::string& indent, const TextSink& out,
                   const std::function<std::string(std::int32_t)>& term) {
  // An empty side writes nothing at all, which also keeps the unweighted form from dividing by
  // zero.
  const auto side = [&](const char* sign, std::int32_t from, std::int32_t to) {
    if (to == from) return;
    if (rules.weighted()) {
      // Summed in pattern order, as Model::score sums them, so that the score is the same to
      // the last bit: each group of 64 terms is added to the sum of those before it, which
      // nests one level deeper per group instead of pairing the groups' sums.
      constexpr std::int32_t kGroup = 64;
      // Rounds up: 130 terms give 3 groups. The opening is then "(" plus "(((", and it is closed
      // after terms 63, 127 and 129 and by the final ")". That yields ((((t0 + ... + t63) + t64
      // ... + t127) + t128 + t129)).
      const std::int32_t groups = (to - from + kGroup - 1) / kGroup;
      out(std::string("\n") + indent + "  " + sign + " (" + std::string(static_cast<std::size_t>(groups), '('));
      for (std::int32_t j = from; j < to; ++j) {
        // Every term but the first gets "+ ", group starts included, so each group continues the
        // running sum rather than starting its own.
        out("\n" + indent + "      " + (j > from ? "+ " : "") + term(j));
        if ((j - from) % kGroup == kGroup - 1 || j + 1 == to) out(")");
      }
      out(")");
      return;
    }
    // The integer count of held patterns is cast before the division, so that 3 of 8 held gives
    // 0.375 rather than an integer quotient.
    out(std::string("\n") + indent + "  " + sign + " CAST((\n" + indent + "      ");
    writeSqlChain(from, to, "+", indent + "      ", out,
                  [&](std::int64_t j) { out(term(static_cast<std::int32_t>(j))); });
    out("\n" + indent + "    ) AS DOUBLE PRECISION) / " + std::to_string(to - from));
  };
  side("+", 0, rules.positiveCount());
  side("-", rules.positiveCount(), rules.size());
}
