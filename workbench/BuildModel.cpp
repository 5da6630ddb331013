/*
 * Builds a model from a table and writes its files as one set through ModelSetWriter.
 * readBuildTables reads the table either in the plain form only or through intakeTables, which
 * passes on its notes. runBuildModel builds one two-class model, or for a table of several classes
 * one model per class against the rest, and commits the set once. prepareBuild and writeModelFiles
 * split this work for a caller that runs the search itself: the first checks the name and reads
 * the table, the second writes a single model's set.
 */
#include "BuildModel.h"


#include <algorithm>
#include <filesystem>

#include "LadError.h"
#include "MarginTheory.h"
#include "ModelBuilding.h"
#include "ModelSet.h"
#include "NumberText.h"
#include "StoredTexts.h"
#include "SubsetSweep.h"
#include "SupportSetNote.h"

void requireModelName(const std::string& name) {
  // A path that names only a folder, such as "models/", has an empty filename part and is refused.
  if (name.empty() || std::filesystem::path(name).filename().empty()) {
    throw LadError("The model name is empty" +
                   std::string(name.empty() ? "" : " (\"" + name + "\" names only a folder)"));
  }
}

void warnOfDegree(const LearningParameters& parameters, const TrainingTable& table,
                  const BuildOptions& options) {
  const auto attributes = static_cast<std::int64_t>(table.columns());
  // The comparison is done in 64 bits against the column count. This only warns, and the build
  // goes on.
  if (parameters.degree > attributes && options.warning) {
    options.warning("The degree " + integerText(parameters.degree) +
                    " exceeds the number of attributes (" + integerText(attributes) +
                    "): the search takes the one subset of all " + integerText(attributes));
  }
}

namespace {

BuildTables readBuildTables(const LearningParameters& parameters, const std::string& tableText,
                            const BuildOptions& options) {
  // The plain form skips the notes and the check of storable texts; only the plain member is
  // filled.
  if (options.plainTable) {
    BuildTables plain;
    plain.plain = intake(parameters, tableText, options.format);
    return plain;
  }
  BuildTables tables =
      intakeTables(parameters, tableText, options.source, options.reading, options.format);
  if (options.note) {
    for (const std::string& note : tables.notes) options.note(note);
  }
  // Only a table read by a layout has its texts checked for storing in the files.
  if (tables.read) requireStorableTexts(*tables.read, options.source);
  return tables;
}

}  // namespace

TrainingTable prepareBuild(const LearningParameters& parameters, const std::string& tableText,
                           const std::string& name, const BuildOptions& options,
                           std::optional<TableLayout>* layout) {
  requireModelName(name);
  if (options.plainTable) {
    TrainingTable table = intake(parameters, tableText, options.format);
    warnOfDegree(parameters, table, options);
    return table;
  }
  const BuildTables tables = readBuildTables(parameters, tableText, options);
  // prepareBuild makes a single model, so a table of several classes without a chosen positive
  // class is refused here.
  if (tables.multiClass()) {
    throw LadError(options.source + ": the class column " +
                   quotedForMessage(tables.read->layout.classColumn) + " has " +
                   integerText(static_cast<std::int64_t>(tables.read->layout.classes.size())) +
                   " classes; this build makes a model of one class against the rest: say "
                   "which with --positive");
  }
  TrainingTable table = tables.twoClass(options.format);
  warnOfDegree(parameters, table, options);
  // The layout is filled only for a table read by one; for a plain table it is left as it was.
  if (layout != nullptr && tables.read) *layout = tables.read->layout;
  return table;
}

PatternCounts runBuildModel(const LearningParameters& parameters, const std::string& tableText,
                            const std::string& name, const FileWritten& fileWritten,
                            const BuildOptions& options) {
  requireModelName(name);
  const BuildTables tables = readBuildTables(parameters, tableText, options);
  // Shared by both paths, so each table gets its own degree warning.
  auto build = [&](const TrainingTable& table) {
    warnOfDegree(parameters, table, options);
    Model model = buildTheory(
        table, parameters,
        notingSupport(options.control, table, parameters.supportCover, options.supportKept));
    // The cancel check follows the search, so a cancelled search's model never reaches the set.
    if (options.control.cancelled()) throw LadError("Build cancelled");
    if (parameters.discretization == Discretization::ClassAware && options.attributesSearched) {
      options.attributesSearched(searchedAttributeCount(model, parameters),
                                 static_cast<std::int32_t>(table.columns()));
    }
    return model;
  };
  if (!tables.multiClass()) {
    ModelSetWriter set(name, {name}, nullptr, options);
    const TrainingTable table = tables.twoClass(options.format);
    const PatternCounts counts = set.add(build(table), table, parameters,
                                         tables.read ? &tables.read->layout : nullptr);
    set.commit(fileWritten);
    return counts;
  }
  // One model per class, that class against the rest, then the index that names them; the
  // set is put in place once every class's model is written.
  const ReadTable& read = *tables.read;
  // The model names are found before any search so that ownFilesOnly can refuse the build first.
  const std::vector<std::string> models = classModelNames(name, read.layout);
  ownFilesOnly(name, models, options.replace);  // before the searches, not after
  ModelSetWriter set(name, models, &read.layout, options);
  PatternCounts all;
  // Each class k in turn becomes the positive class against all the others. The pattern counts of
  // every model are summed.
  for (std::size_t k = 0; k < read.layout.classes.size(); ++k) {
    const TableLayout layout = classModelLayout(read.layout, k);
    const TrainingTable table = read.againstRest(k, options.format);
    const PatternCounts counts = set.add(build(table), table, parameters, &layout);
    all.positive += counts.positive;
    all.negative += counts.negative;
    if (options.note) {
      options.note("Class " + layout.positive + ": model " + models[k] + ", " +
                   integerText(counts.positive) + " positive and " + integerText(counts.negative) +
                   " negative patterns");
    }
  }
  // A single commit puts every class's files and the index in place together.
  set.commit(fileWritten);
  return all;
}

TableLayout classModelLayout(const TableLayout& layout, std::size_t k) {
  // A copy that differs only in its positive class. k must be below classes.size(), since it is
  // not checked.
  TableLayout one = layout;
  one.positive = layout.classes[k];
  return one;
}

std::int32_t searchedAttributeCount(const Model& model, const LearningParameters& parameters) {
  const arrint bins = model.grid().binCounts();
  if (parameters.discretization == Discretization::EqualFrequency) {
    return static_cast<std::int32_t>(bins.size());
  }
  // Counts only the attributes with more than one bin; for example, bins {1, 3, 2} give 2.
  return static_cast<std::int32_t>(
      std::count_if(bins.begin(), bins.end(), [](auto n) { return n > 1; }));
}

PatternCounts writeModelFiles(const Model& model, const TrainingTable& table,
                              const LearningParameters& parameters, const std::string& name,
                              const FileWritten& fileWritten, const BuildOptions& options,
                              const TableLayout* layout) {
  // The same one-model set that runBuildModel writes for two classes, without the index of a model
  // per class.
  ModelSetWriter set(name, {name}, nullptr, options);
  const PatternCounts counts = set.add(model, table, parameters, layout);
  set.commit(fileWritten);
  return counts;
}
