// The window's two tables: the training table in the data box, which Build Model,
// Cross-validate and Tune read, and the test table Apply Model scores (the training table
// itself, a share of its rows held out, or a file of its own), both named above the tabs and in
// the title. A model built from another table is not replaced without asking.
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "ClassModels.h"
#include "EvaluationPage.h"
#include "JobStatusBar.h"
#include "LadError.h"
#include "ModelFiles.h"
#include "QtText.h"
#include "RunHistory.h"
#include "TableBar.h"
#include "TableSplit.h"
#include "TextFile.h"
#include "WindowLook.h"
#include "WindowSettings.h"
#include "WorkbenchWindow.h"

namespace {

// A run's table without the mark of edits: the same file edited is the same table.
QString withoutEdits(QString table) {
  // " (edited)" is 9 characters, so "data.csv (edited)" becomes "data.csv"; a name without the
  // mark is returned unchanged.
  const QString edited = " (edited)";
  if (table.endsWith(edited)) table.chop(edited.size());
  return table;
}

}  // namespace

// The whole data box is the training table unless the test is a held-out share; then splitTable,
// given the bar's percent and the Evaluation page's seed, yields the training part. A failed split
// is reported and gives nullopt, on which callers start nothing.
std::optional<std::string> WorkbenchWindow::trainingText() {
  const std::string table = toUtf8(dataBox_->toPlainText());
  if (tableBar_->test() != TableBar::Test::Split) return table;
  try {
    const auto seed = static_cast<std::uint64_t>(evaluationPage_->validationOptions().seed);
    return splitTable(table, tableBar_->splitPercent(), seed).training;
  } catch (const std::exception& e) {
    reportFailure(e);
    return std::nullopt;
  }
}

std::optional<std::string> WorkbenchWindow::testText() {
  switch (tableBar_->test()) {
    case TableBar::Test::File:
      // The test file's text as read when it was opened, not read again from disk.
      return testFileText_;
    case TableBar::Test::Split:
      try {
        const auto seed = static_cast<std::uint64_t>(evaluationPage_->validationOptions().seed);
        return splitTable(toUtf8(dataBox_->toPlainText()), tableBar_->splitPercent(), seed).test;
      } catch (const std::exception& e) {
        reportFailure(e);
        return std::nullopt;
      }
    case TableBar::Test::TrainingTable:
      break;
  }
  return toUtf8(dataBox_->toPlainText());
}

// For a 30 % split this gives "the 30 % of " followed by the training table's description and "
// held out".
QString WorkbenchWindow::testDescription() const {
  switch (tableBar_->test()) {
    case TableBar::Test::File:
      return "the test table (" + QFileInfo(testFile_).fileName() + ")";
    case TableBar::Test::Split:
      return QString("the %1 % of %2 held out")
          .arg(tableBar_->splitPercent())
          .arg(tableDescription());
    case TableBar::Test::TrainingTable:
      break;
  }
  return tableDescription();
}

// The table name kept in the run history, compared by mayReplaceModel after withoutEdits strips
// the mark.
QString WorkbenchWindow::runTableName() const {
  QString table = dataFile_.isEmpty() ? QString("the data box") : QFileInfo(dataFile_).fileName();
  if (dataBox_->document()->isModified()) table += " (edited)";
  return table;
}

void WorkbenchWindow::showTables() {
  tableBar_->showTraining(dataFile_.isEmpty() ? QString("the data box")
                                              : QFileInfo(dataFile_).fileName());
  updateTitle();
}

void WorkbenchWindow::openTestTable() {
  // While a job runs this does nothing.
  if (job_ != nullptr) return;
  const auto chosen = chooseFile_(fileRequest(
      "Open Test Table",
      "Data Files (*.txt *.csv *.arff);;Text Files (*.txt);;CSV Files (*.csv);;ARFF Files "
      "(*.arff);;All Files (*)",
      "", "txt", false));
  if (chosen) openTestTableFile(*chosen);
}

void WorkbenchWindow::openTestTableFile(const QString& path) {
  try {
    // A file that cannot be read leaves testFile_ and the bar showing the previous test table.
    testFileText_ = readTextFile(toUtf8(path));
  } catch (const std::exception& e) {
    reportFailure(e);
    return;
  }
  testFile_ = QFileInfo(path).absoluteFilePath();
  WindowSettings::setLastFolder(QFileInfo(path).absolutePath());
  tableBar_->showTestFile(QFileInfo(testFile_).fileName());
  statusBar_->showMessage("Apply Model scores " + testDescription() +
                          "; Build Model, Cross-validate and Tune read " + tableDescription() +
                          ".");
  updateTitle();
}

bool WorkbenchWindow::mayReplaceModel(const std::string& name) {
  const bool there = QFileInfo::exists(fromUtf8(modelFileName(name, ModelFileKind::Model))) ||
                     QFileInfo::exists(fromUtf8(classIndexFileName(name)));
  // A name with neither a .MOD file nor a class index has nothing to replace.
  if (!there) return true;
  // The last build of the name that the run history keeps says which table it learned from.
  const std::string model = toUtf8(QFileInfo(fromUtf8(name)).fileName());
  const RunHistory history = readRunHistory(toUtf8(historyPath()));
  // Newest runs first: only the latest build under this model file name decides, replacing without
  // asking when it learned from the same table, edits ignored.
  for (auto run = history.runs.rbegin(); run != history.runs.rend(); ++run) {
    if (run->kind != "build" || run->model != model) continue;
    const QString builtFrom = withoutEdits(fromUtf8(run->table));
    if (builtFrom == withoutEdits(runTableName())) return true;
    return ask_(
        QString("Model %1 was built from %2 (%3). Replace its files with a model of %4?")
            .arg(fromUtf8(model), builtFrom, fromUtf8(run->time), withoutEdits(runTableName())));
  }
  // No build of this name in the history, so the files are replaced without asking.
  return true;  // nothing says whose it is
}

// Restores a History row: its table is looked up in the history file's folder, then its model is
// loaded, and an apply run is applied again.
void WorkbenchWindow::reopenRun(const RunRecord& run) {
  if (job_ != nullptr) return;
  const QDir folder = QFileInfo(historyPath()).absoluteDir();
  const QString table = withoutEdits(fromUtf8(run.table));
  const QString tablePath = folder.filePath(table);
  const bool apply = run.kind == "apply";
  QStringList notes;
  // "the data box" has no file, so nothing is opened for it.
  if (table != "the data box" && QFileInfo(tablePath).isFile()) {
    // An apply run's table becomes the test table, any other run's table is opened as data; when
    // the table is already the data file, an apply run scores the training table instead.
    if (apply && tablePath != dataFile_) {
      openTestTableFile(tablePath);
    } else if (tablePath != dataFile_) {
      openDataFile(tablePath);
    } else if (apply) {
      tableBar_->choose(TableBar::Test::TrainingTable);
    }
  } else if (table != "the data box") {
    notes << table + " is no longer in " + QDir::toNativeSeparators(folder.path()) + ".";
  }
  if (run.model.empty()) {
    statusBar_->showMessage((notes + QStringList{"A " + fromUtf8(run.kind) +
                                                 " run keeps no model: its parameters are "
                                                 "in the History's row."})
                                .join(' '));
    return;
  }
  const QString model = folder.filePath(fromUtf8(run.model));
  // A model per class (.CLS) wins over a single .MOD of the same name.
  QString file = model + ".CLS";
  if (!QFileInfo::exists(file)) file = model + ".MOD";
  if (!QFileInfo::exists(file)) {
    statusBar_->showMessage(
        (notes + QStringList{"Model " + fromUtf8(run.model) + " is no longer in " +
                             QDir::toNativeSeparators(folder.path()) + "."})
            .join(' '));
    return;
  }
  // For an apply run, applyModel is handed over as the step loadModelFile runs after loading,
  // through a zero timer.
  loadModelFile(file,
                apply ? std::function<void()>([this] { applyModel(); }) : std::function<void()>());
}
