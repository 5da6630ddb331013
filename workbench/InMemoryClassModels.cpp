/*
 * Builds, entirely in memory, one model per class of a table with three or more classes, each
 * trained on that class against the rest, and later writes them all as one model set. The build
 * reads and checks the table once, then for each class in layout order builds a theory, stops if
 * cancelled and passes any advice to the warning callback. Writing adds the models to a
 * ModelSetWriter in that same order and commits once after all are added. twoClassTableText turns
 * one class's training table back into table text.
 */
#include "InMemoryClassModels.h"

#include <filesystem>

#include "LadError.h"
#include "ModelAdvice.h"
#include "MarginTheory.h"
#include "ModelBuilding.h"
#include "ModelSet.h"
#include "StoredTexts.h"
#include "NumberText.h"

BuiltClassModels buildClassModelsInMemory(const LearningParameters& parameters,
                                          const std::string& tableText,
                                          const BuildOptions& options) {
  // Naming the class column reads the table by its layout, as a build given no options reads
  // a table of three or more classes: the same layout, so the same files.
  ReadingOptions reading = options.reading;
  if (!reading.any()) reading.classColumn = "Class";
  // Number classes such as 0, 1 and 2 would otherwise read as class 1 against class 0.
  reading.allClasses = true;
  const BuildTables tables =
      intakeTables(parameters, tableText, options.source, reading, options.format);
  // When no table was read with a layout, the message reports 2 classes.
  if (!tables.multiClass()) {
    throw LadError(options.source + ": the class column has " +
                   integerText(static_cast<std::int64_t>(
                       tables.read ? tables.read->layout.classes.size() : 2)) +
                   " classes; one model per class needs three or more");
  }
  const ReadTable& read = *tables.read;
  requireStorableTexts(read, options.source);
  BuiltClassModels built;
  built.layout = read.layout;
  // Model k belongs to layout.classes[k]; writeClassModels relies on this order when it calls
  // classModelLayout with k.
  for (std::size_t k = 0; k < read.layout.classes.size(); ++k) {
    BuiltModel one;
    one.table = read.againstRest(k, options.format);
    one.parameters = parameters;
    // Once, not per class: every class's table has the same attributes.
    if (k == 0) warnOfDegree(parameters, one.table, options);
    one.model = std::make_shared<const Model>(buildTheory(one.table, parameters, options.control));
    // Checked after each class's build, so a cancel throws away the classes already built; nothing
    // has been written by then.
    if (options.control.cancelled()) throw LadError("Build cancelled");
    const std::string advice = modelAdvice(*one.model, one.table, parameters);
    if (!advice.empty() && options.warning) {
      options.warning("Class " + read.layout.classes[k] + ": " + advice);
    }
    built.models.push_back(std::move(one));
  }
  return built;
}

std::string twoClassTableText(const TrainingTable& table) {
  std::string text = "Name," + table.attributeLine() + ",Class\n";
  std::int64_t row = 0;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const std::int32_t c = table.classes()[r];
    // Rows with any other class are skipped, and `row` counts only kept rows, so the names run 1,
    // 2, 3 with no gaps.
    if (c != 0 && c != 1) continue;
    text += integerText(++row);
    for (const double value : table.values()[r])
      text += "," + exactNumberText(value, NumberFormat{});
    text += c == 1 ? ",1\n" : ",0\n";
  }
  return text;
}

PatternCounts writeClassModels(const BuiltClassModels& built, const std::string& name,
                               const FileWritten& fileWritten, const BuildOptions& options) {
  requireModelName(name);
  const std::vector<std::string> models = classModelNames(name, built.layout);
  ModelSetWriter set(name, models, &built.layout, options);
  PatternCounts all;
  for (std::size_t k = 0; k < built.models.size(); ++k) {
    const BuiltModel& one = built.models[k];
    const TableLayout layout = classModelLayout(built.layout, k);
    const PatternCounts counts = set.add(*one.model, one.table, one.parameters, &layout);
    // The returned counts are the sums over all classes' models.
    all.positive += counts.positive;
    all.negative += counts.negative;
  }
  // Commits only after every class's model has been added; an exception from add leaves the set
  // uncommitted.
  set.commit(fileWritten);
  return all;
}
