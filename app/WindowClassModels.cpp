// A model per class in the window: the classes of NAME.CLS offered in the Patterns tab, Apply
// Model forecasting the class of highest score as `lad apply` does, Why this score? by the
// model of the class forecast, and Export Model writing each class's model.
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>

#include "ApplyModel.h"
#include "EvaluationPage.h"
#include "ExplanationPanel.h"
#include "JobStatusBar.h"
#include "LadError.h"
#include "ModelExportFiles.h"
#include "Observations.h"
#include "ParameterPanel.h"
#include "PatternsPage.h"
#include "QtText.h"
#include "RunHistory.h"
#include "WorkbenchWindow.h"

namespace {

// What Apply Model of a model per class hands back.
struct ClassApplyOutcome {
  // The class names and model names read for this apply. They become appliedClassModels_, where
  // explainClassRow finds a forecast's model and class at the same index.
  ClassModelNames models;
  std::vector<ScoredRow> rows;
  // One index into models.classes for each scored line, in table order. explainClassRow reads the
  // model of a line through this index.
  std::vector<std::size_t> forecasts;
  ClassMetrics metrics;
  QString notes;
  // Empty when storedClassModelCounts finds no counts; the Patterns counts and the size line are
  // then left out.
  std::optional<PatternCounts> counts;
};

}  // namespace

// classModels_ is reset first, so a name with no class models, or one whose names fail to read,
// leaves the Patterns tab with no classes to offer.
void WorkbenchWindow::takeClassModels(const std::string& name) {
  classModels_ = {};
  if (hasClassModels(name)) {
    try {
      classModels_ = classModelNames(name);
    } catch (const std::exception& e) {
      reportFailure(e);
    }
  }
  QStringList classes;
  for (const std::string& c : classModels_.classes) classes << fromUtf8(c);
  patternsPage_->setClassModels(classes);
}

// With no class models the name itself is the model. Otherwise the Patterns tab's choice is
// clamped into the list: a negative choice gives model 0, and choice 5 with 3 models gives the
// last one.
std::string WorkbenchWindow::shownModelOf(const std::string& name) const {
  if (classModels_.models.empty()) return name;
  const int k = std::max(0, patternsPage_->classModelShown());
  // models is not empty here, so size() - 1 cannot wrap around.
  return classModels_.models[std::min(static_cast<std::size_t>(k), classModels_.models.size() - 1)];
}

void WorkbenchWindow::applyClassModels(const std::string& name, const std::string& table,
                                       const QString& shownName, const NumberFormat& format) {
  releasePatterns();
  startJob<ClassApplyOutcome>(
      [=, this](CommandJob& job) {
        ClassApplyOutcome outcome;
        outcome.models = classModelNames(name);
        // The leading :: calls the free function of this name, not this member.
        const ClassForecasts forecasts = ::applyClassModels(name, table, format);
        for (const std::string& note : forecasts.notes) {
          outcome.notes += fromUtf8(messageWithFullStop(note)) + " ";
        }
        // The lines of `lad apply`, in blocks, so that a long table does not flood the window.
        job.post([this] {
          forecastBox_->clear();
          explanationPanel_->setSource(nullptr);  // the old lines are gone
          explanationPanel_->hide();
        });
        QStringList block;
        // send posts the block joined by line breaks and then empties it. An empty block posts
        // nothing, so the final send after an exact multiple of 2000 lines adds no blank line.
        const auto send = [&] {
          if (block.isEmpty()) return;
          job.post([this, text = block.join('\n')] { forecastBox_->appendPlainText(text); });
          block.clear();
        };
        const std::vector<std::string>& classes = forecasts.index.layout.classes;
        for (const ClassForecast& row : forecasts.rows) {
          // Cancelling is checked once per line and throws, so the body ends before any outcome is
          // returned.
          if (job.cancelled()) throw LadError("Apply cancelled");
          block << fromUtf8(classForecastLine(forecasts, row, format));
          // For example, 4500 lines reach the box as blocks of 2000 and 2000, then 500 at the
          // final send.
          if (block.size() >= 2000) send();
          // A scored row keeps the score of its forecast class and that class's name.
          outcome.rows.push_back({row.name, row.classField, kOtherClass, row.scores[row.forecast],
                                  classes[row.forecast]});
          outcome.forecasts.push_back(row.forecast);
        }
        send();
        // Posted after every block, so the box opens at its first line.
        job.post([this] { forecastBox_->moveCursor(QTextCursor::Start); });
        outcome.metrics = evaluateClassForecasts(forecasts);
        outcome.counts = storedClassModelCounts(outcome.models);
        return outcome;
      },
      [this, name, table, shownName, format](ClassApplyOutcome& outcome) {
        if (outcome.counts) panel_->showCounts(*outcome.counts);
        appliedClassModels_ = outcome.models;
        // An empty forecast_ makes saveForecast write the box's lines under forecastHeader_,
        // instead of working them out again by the undecided rule.
        forecast_ = {};  // the lines hold their forecasts: saved as they stand
        // For classes A, B and C the header is Name,Class,Score,Forecast,Score_A,Score_B,Score_C.
        forecastHeader_ = "Name,Class,Score,Forecast";
        for (const std::string& c : outcome.models.classes)
          forecastHeader_ += ",Score_" + fromUtf8(c);
        // saveForecast adds this column only when its size matches the line count, so an empty
        // column saves the lines as they stand.
        forecastColumn_.clear();
        appliedForecasts_ = std::move(outcome.forecasts);
        appliedTable_ = table;
        appliedFormat_ = format;
        const std::size_t lines = outcome.rows.size();
        const QString size = outcome.counts ? QString(
                                                  "Models: %1 classes, %2 positive and %3 negative "
                                                  "patterns in all")
                                                  .arg(outcome.models.classes.size())
                                                  .arg(outcome.counts->positive)
                                                  .arg(outcome.counts->negative)
                                            : QString();
        evaluationPage_->showClassTestSet(
            "Model " + shownName + " (a model per class) applied to " + testDescription(),
            outcome.metrics, std::move(outcome.rows), size, format);
        // An empty warning adds nothing to the status line.
        const std::string never = neverForecastWarning(outcome.metrics);
        statusBar_->showMessage(outcome.notes + QString("%1 lines scored.").arg(lines) +
                                (never.empty() ? QString() : " " + fromUtf8(never) + "."));
        RunRecord run;
        run.kind = "apply";
        run.model = toUtf8(QFileInfo(fromUtf8(name)).fileName());
        // A table is named here only when the test table is a file of its own. Otherwise recordRun
        // fills in runTableName().
        if (!testFile_.isEmpty() && testDescription().startsWith("the test table")) {
          run.table = toUtf8(QFileInfo(testFile_).fileName());
        }
        if (outcome.counts) {
          run.positivePatterns = outcome.counts->positive;
          run.negativePatterns = outcome.counts->negative;
        }
        // Figures are recorded only when lines were scored. The AUC recorded is meanClassAuc over
        // the classes.
        if (outcome.metrics.rows > 0) {
          run.accuracy = outcome.metrics.accuracy;
          run.balancedAccuracy = outcome.metrics.balancedAccuracy;
          run.auc = meanClassAuc(outcome.metrics);
        }
        run.seconds = statusBar_->secondsTaken();
        recordRun(run);
        tabs_->setTabToolTip(tabs_->indexOf(forecastBox_),
                             "The forecasts of model " + shownName + " on " + testDescription() +
                                 ": name, class, score, class forecast, each class's score");
        // The Patterns tab shows the model of the class chosen there, counted on this table.
        wantPatterns({shownModelOf(name), table, format, true});
      },
      "%v of %m lines");
}

// Returns false when no model per class was applied, or when the row lies past the applied lines.
// k indexes both the models and the classes.
bool WorkbenchWindow::explainClassRow(std::size_t row) {
  if (appliedClassModels_.models.empty() || row >= appliedForecasts_.size()) return false;
  const std::size_t k = appliedForecasts_[row];
  const std::string& model = appliedClassModels_.models[k];
  explanationPanel_->setModelCaption("the model of class " +
                                     fromUtf8(appliedClassModels_.classes[k]));
  // When the Patterns tab already holds this model, read for explanations, and the panel still has
  // its source, the line is explained at once without reading again.
  if (patternsShown_ && patternsShown_->forExplanations && patternsShown_->name == model &&
      explanationPanel_->hasSource()) {
    explanationPanel_->explain(row);
    return true;
  }
  // The model of that class is read, counted on the table Apply Model scored, and shown in the
  // Patterns tab too.
  if (appliedClassModels_.classes == classModels_.classes) {
    patternsPage_->showClassModel(static_cast<int>(k));
  }
  wantPatterns({model, appliedTable_, appliedFormat_, true});
  // The row waits in lineToExplain_ while the wanted patterns are read.
  lineToExplain_ = row;
  readWantedPatterns();
  return true;
}

// For example, a chosen out/x.py and the models m_A and m_B write out/m_A.py and out/m_B.py.
void WorkbenchWindow::exportClassModels(ExportLanguage language, const std::string& output) {
  const std::string name = modelName();
  const NumberFormat format = numberFormat();
  using Written = std::vector<std::string>;
  startJob<Written>(
      [=](CommandJob& job) {
        const ClassModelNames models = classModelNames(name);
        const std::filesystem::path chosen(output);
        Written written;
        for (const std::string& model : models.models) {
          // Each class's model beside the chosen file, named after the model: what
          // `lad export --name MODEL -o MODEL.py` writes.
          const std::string file =
              (chosen.parent_path() /
               (std::filesystem::path(model).filename().string() + chosen.extension().string()))
                  .string();
          const ModelRules rules = rulesOfModel(::loadModel(model, format), model, format);
          for (const std::string& f :
               writeExportFiles(rules, language, model, file, &job.cancelFlag())) {
            written.push_back(f);
          }
        }
        return written;
      },
      [this](Written& files) {
        QStringList shown;
        for (const std::string& file : files) shown << QDir::toNativeSeparators(fromUtf8(file));
        statusBar_->showMessage("Each class's model exported: " + shown.join(", ") + ".");
      },
      "Exporting");
}
