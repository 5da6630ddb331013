/*
 * Turns a model's rules into scoring code in Python, C or SQL, handed to a text sink piece by
 * piece. writeExport sends models with categories to the table export and the rest to one writer
 * per language. Each writer checks the names of the attributes it uses, writes a header comment,
 * reads only the used attributes, then tests each pattern's conditions and adds it to the sums
 * through shared helpers before returning the score. Pattern comments come from a copy of the
 * rules formatted with a dot as decimal separator. cHeader gives the C declarations that match,
 * and exportedCode gathers an export into one string.
 */
#include "ModelExport.h"

#include <algorithm>
#include <set>

#include "CodeText.h"
#include "ExportPieces.h"
#include "LadError.h"
#include "NameText.h"
#include "TableExport.h"

namespace {

// Python reads values and SQL columns by name: two used attributes of one name would be one.
void requireDistinctNames(const ModelRules& rules, const std::vector<std::size_t>& used,
                          const char* language) {
  // Only used attributes are checked, so two unused attributes of one name pass; insert's second
  // is false on the first repeated name, which is then reported.
  std::set<std::string> seen;
  for (const std::size_t k : used) {
    if (!seen.insert(rules.attributeName(k)).second) {
      throw LadError("Two attributes of the model are named " +
                     quotedForMessage(rules.attributeName(k)) + "; the " + language +
                     " export reads values by name");
    }
  }
}

// Variables are named by attribute index, x0, x1 and so on, so they stay distinct and valid
// whatever the attribute names are.
std::string variable(std::size_t k) {
  return "x" + std::to_string(k);
}

void writePython(const ModelRules& rules, const std::string& modelName, const TextSink& out) {
  const std::vector<std::size_t> used = usedAttributes(rules);
  requireDistinctNames(rules, used, "Python");
  std::vector<std::string> names;
  // Every attribute is kept, not only the used ones: ATTRIBUTES lists them all, and names[k] is
  // indexed by attribute number below.
  for (std::size_t k = 0; k < rules.attributeCount(); ++k) {
    names.push_back(pythonString(rules.attributeName(k)));
  }
  const ModelRules dotted = rules.withFormat(NumberFormat{"."});
  out("\"\"\"The LAD model " + pythonDocText(modelName) +
      " as a Python module, made by lad export.\n\n"
      "score(row) gives the score that lad apply gives: the share of the model's positive\n"
      "patterns that the row satisfies minus the share of its negative patterns, from -1 to 1.\n"
      "row maps attribute names to values (numbers, or texts that float() reads); only the\n"
      "attributes the patterns use are read. " +
      countsText(rules) + ".\n\"\"\"\n\n");
  // A Python tuple of one element needs a trailing comma, ("a",); without it the parentheses give
  // a plain string.
  out("ATTRIBUTES = (" + joined(names, ", ") + (names.size() == 1 ? ",)\n" : ")\n"));
  out("POSITIVE_PATTERNS = " + std::to_string(rules.positiveCount()) + "\n");
  out("NEGATIVE_PATTERNS = " + std::to_string(rules.negativeCount()) + "\n\n\n");
  out("def score(row):\n    \"\"\"The model's score of one observation.\"\"\"\n");
  // Each used value is converted once with float(), before any pattern test reads it.
  for (const std::size_t k : used) out("    " + variable(k) + " = float(row[" + names[k] + "])\n");
  out(pythonSumsStart(rules));
  for (std::int32_t j = 0; j < rules.size(); ++j) {
    std::vector<std::string> tests;
    for (const Condition& c : rules.conditions(j)) {
      const auto k = static_cast<std::size_t>(c.attribute);
      // With both cut indices set, the condition reads lower <= x < upper in one chained
      // comparison; otherwise only the first test that comparisons gives is kept.
      if (c.lower >= 0 && c.upper >= 0) {  // a chained comparison, as the rule reads
        const arrreal& cuts = rules.cutpoints(k);
        tests.push_back(decimalLiteral(cuts[static_cast<std::size_t>(c.lower)]) +
                        " <= " + variable(k) + " < " +
                        decimalLiteral(cuts[static_cast<std::size_t>(c.upper)]));
      } else {
        tests.push_back(comparisons(rules, c, variable(k), decimalLiteral).front());
      }
    }
    // A pattern with no conditions is tested as True, so it always adds to its side.
    out("    if " + (tests.empty() ? std::string("True") : joined(tests, " and ")) + ":  # " +
        patternComment(dotted, j) + "\n        " + pythonAddition(rules, j) + "\n");
  }
  out("    return " + pythonScore(rules) + "\n");
}

void writeC(const ModelRules& rules, const std::string& modelName, const std::string& headerFile,
            const TextSink& out) {
  const std::vector<std::size_t> used = usedAttributes(rules);
  const ModelRules dotted = rules.withFormat(NumberFormat{"."});
  // An empty headerFile leaves out the sentence naming the header.
  out("/* The LAD model " + commentText(modelName) +
      " as C, made by lad export: " + countsText(rules) + ".\n   " +
      (headerFile.empty() ? std::string() : "Declared in " + commentText(headerFile) + ". ") +
      "The cutpoints are hexadecimal literals: exactly the model's values.\n"
      "   Compile without -ffast-math, which may change the order of the arithmetic. */\n\n");
  out("const char *const lad_attribute_names[" + std::to_string(rules.attributeCount()) +
      "] = {\n");
  for (std::size_t k = 0; k < rules.attributeCount(); ++k) {
    out("    " + cString(rules.attributeName(k)) + ",\n");
  }
  out("};\n\ndouble lad_score(const double *values)\n{\n");
  // Values are read by position: values[k] is attribute k in the model's order.
  for (const std::size_t k : used) {
    out("    const double " + variable(k) + " = values[" + std::to_string(k) + "]; /* " +
        commentText(rules.attributeName(k)) + " */\n");
  }
  // Only what is used is declared: the code compiles without a warning at -Wall -Wextra.
  if (used.empty()) out("    (void)values;\n");
  out(cSumsStart(rules));
  for (std::int32_t j = 0; j < rules.size(); ++j) {
    std::vector<std::string> tests;
    for (const Condition& c : rules.conditions(j)) {
      for (std::string& t :
           comparisons(rules, c, variable(static_cast<std::size_t>(c.attribute)), hexLiteral)) {
        tests.push_back(std::move(t));
      }
    }
    // A pattern with no conditions is tested as 1.
    out("    /* " + patternComment(dotted, j) + " */\n    if (" +
        (tests.empty() ? std::string("1") : joined(tests, " && ")) + ") " +
        cAddition(rules, j) + ";\n");
  }
  out("    return " + cScore(rules) + ";\n}\n");
}

// Pattern j as 1 when the row satisfies it, else 0. Every value is cast to a number, so that
// a column of another type (text, as `.import` makes them) compares as a number too.
std::string sqlPatternTerm(const ModelRules& rules, const ModelRules& dotted, std::int32_t j) {
  std::vector<std::string> tests;
  for (const Condition& c : rules.conditions(j)) {
    // Each reference casts the column to DOUBLE PRECISION, so that a text column compares as a
    // number.
    const std::string value =
        "CAST(" + sqlColumn(rules.attributeName(static_cast<std::size_t>(c.attribute))) +
        " AS DOUBLE PRECISION)";
    for (std::string& t : comparisons(rules, c, value, sqlRealLiteral)) {
      tests.push_back(std::move(t));
    }
  }
  return sqlPatternValue(rules, j, tests) + " /* " + patternComment(dotted, j) + " */";
}

// An SQL column name can hold neither nothing nor a control character: a NUL ends the text of
// a statement early for many readers (the sqlite3 shell among them), and whatever follows it
// would be read as SQL. Nor a character that reorders or hides text (U+202E), which SQL has no
// portable escape for: raw, editors would show the code other than it reads.
void requireSqlNames(const ModelRules& rules, const std::vector<std::size_t>& used) {
  for (const std::size_t k : used) {
    const std::string& name = rules.attributeName(k);
    // Attributes are counted from 1 in messages.
    if (name.empty()) {
      throw LadError("Attribute " + std::to_string(k + 1) +
                     " of the model has an empty name, which no SQL column can have");
    }
    const std::string problem = hiddenCharacterProblem(name);
    if (!problem.empty()) {
      throw LadError("The name of attribute " + std::to_string(k + 1) + " of the model " + problem +
                     ", which no SQL column name can hold");
    }
  }
}

void writeSql(const ModelRules& rules, const std::string& modelName, const TextSink& out) {
  const std::vector<std::size_t> used = usedAttributes(rules);
  // Both checks run before out receives anything, so a refused name leaves no partial SQL.
  requireDistinctNames(rules, used, "SQL");
  requireSqlNames(rules, used);
  const ModelRules dotted = rules.withFormat(NumberFormat{"."});
  out("/* The LAD model " + commentText(modelName) +
      " as one SQL expression, made by lad export: " + countsText(rules) +
      ".\n   Its value on a row is the score that lad apply gives: the share of positive\n"
      "   patterns satisfied minus the share of negative ones, from -1 to 1, or NULL when an\n"
      "   attribute it reads is NULL. It reads the columns of the table observations, named\n"
      "   after the attributes (another table can be given that name in the query):\n"
      "     SELECT Name, <this expression> AS score FROM observations\n"
      "     SELECT Name, <this expression> AS score FROM mytable AS observations\n"
      "   Values are read as numbers whatever the column type (a text column as SQL reads a\n"
      "   number's text). A cutpoint that no short decimal gives exactly is written as an\n"
      "   integer over a power of 2, so that every SQL engine reads the model's own value. */\n");
  std::string indent;
  // With used attributes, the sum is wrapped in CASE WHEN a used column IS NULL THEN NULL ELSE ...
  // END; with none, the sum stands alone and indent stays empty.
  if (!used.empty()) {
    out("CASE\n  WHEN ");
    // One IS NULL test per used attribute, indexes 0 to used.size(), joined by OR.
    writeSqlChain(
        0, static_cast<std::int64_t>(used.size()), "OR", "    ", out, [&](std::int64_t i) {
          out(sqlColumn(rules.attributeName(used[static_cast<std::size_t>(i)])) + " IS NULL");
        });
    out("\n  THEN NULL\n  ELSE ");
    indent = "  ";
  }
  // The sum starts at 0.0 and writeSqlSides adds each pattern's term after it.
  out("0.0");
  writeSqlSides(rules, indent, out,
                [&](std::int32_t j) { return sqlPatternTerm(rules, dotted, j); });
  // END only closes a CASE that was opened above.
  out(used.empty() ? "\n" : "\nEND\n");
}

std::string guardName(const std::string& headerFile) {
  std::string guard = headerFile.empty() ? "LAD_MODEL" : "LAD_MODEL_";
  // find_last_of gives npos without a '/', and npos + 1 wraps to 0, so the whole name is used;
  // "include/lad_model.h" gives LAD_MODEL_LAD_MODEL_H_, and an empty name gives LAD_MODEL_.
  for (const char ch : headerFile.substr(headerFile.find_last_of('/') + 1)) {
    if (ch >= 'a' && ch <= 'z') {
      guard += static_cast<char>(ch - 'a' + 'A');
    } else {
      // Any character that is not a letter or digit, such as '.' or '-', becomes '_', keeping the
      // guard a valid macro name.
      guard += (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
    }
  }
  return guard + "_";
}

}  // namespace

// Only these exact lowercase names are accepted.
ExportLanguage exportLanguage(const std::string& name) {
  if (name == "python") return ExportLanguage::Python;
  if (name == "c") return ExportLanguage::C;
  if (name == "sql") return ExportLanguage::Sql;
  throw LadError("Unknown export language " + quotedForMessage(name) +
                 "; the languages are python, c and sql");
}

void writeExport(const ModelRules& rules, ExportLanguage language, const std::string& modelName,
                 const TextSink& out, const std::string& headerFile) {
  // A model with categories is exported by the table export in every language and never reaches
  // the writers here.
  if (rules.hasCategories()) {
    writeTableExport(rules, language, modelName, out, headerFile);
    return;
  }
  switch (language) {
    case ExportLanguage::Python:
      writePython(rules, modelName, out);
      return;
    case ExportLanguage::C:
      writeC(rules, modelName, headerFile, out);
      return;
    case ExportLanguage::Sql:
      writeSql(rules, modelName, out);
      return;
  }
}

std::string cHeader(const ModelRules& rules, const std::string& modelName,
                    const std::string& headerFile) {
  const std::string guard = guardName(headerFile);
  if (rules.hasCategories()) return tableCHeader(rules, modelName, guard);
  return "/* The LAD model " + commentText(modelName) +
         " as C, made by lad export: " + countsText(rules) + ". */\n#ifndef " + guard +
         "\n#define " + guard +
         "\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
         "/* The number of values lad_score reads: one per attribute, named in\n"
         "   lad_attribute_names. */\n#define LAD_ATTRIBUTE_COUNT " +
         std::to_string(rules.attributeCount()) +
         "\n\nextern const char *const lad_attribute_names[LAD_ATTRIBUTE_COUNT];\n\n"
         "/* The score that lad apply gives the observation whose value of attribute k is\n"
         "   values[k]: the share of positive patterns satisfied minus the share of negative\n"
         "   ones, from -1 to 1. */\ndouble lad_score(const double *values);\n\n"
         "#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
}

std::string exportedCode(const ModelRules& rules, ExportLanguage language,
                         const std::string& modelName, const std::string& headerFile) {
  std::string code;
  // The sink appends each piece to code, so the whole export ends up in memory.
  writeExport(
      rules, language, modelName, [&](std::string_view piece) { code += piece; }, headerFile);
  return code;
}
