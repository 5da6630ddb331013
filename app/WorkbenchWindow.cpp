/*
 * Builds and runs the main window: the data box, parameter panel, table bar and result tabs in a
 * splitter, and the one CommandJob slot every command runs through. startWork stores the
 * completion callback and, except for background jobs, disables the command buttons and menus;
 * jobFinished re-enables them, runs the callback on success, then any queued command, then
 * whatever pattern read or data summary became wanted meanwhile. Patterns are read lazily:
 * wantPatterns records what to read, and readWantedPatterns starts a background job only when the
 * Patterns tab is shown or a forecast line awaits its explanation.
 */
#include "WorkbenchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "DataPage.h"
#include "DroppedFile.h"
#include "EvaluationPage.h"
#include "ExplanationPanel.h"
#include "FreedMemory.h"
#include "ImportDialog.h"
#include "JobStatusBar.h"
#include "LadError.h"
#include "ModelFilePages.h"
#include "ModelPatterns.h"
#include "ParameterPanel.h"
#include "PatternsPage.h"
#include "QtText.h"
#include "RunHistoryView.h"
#include "SampleTable.h"
#include "TableBar.h"
#include "WindowLook.h"
#include "WindowMenus.h"

WorkbenchWindow::WorkbenchWindow(QWidget* parent)
    : QWidget(parent), numberFormat_(systemNumberFormat()) {
  setObjectName("workbenchWindow");
  setWindowTitle("Rule-Based Inductive Learning");
  resize(1017, 565);
  setFont(proportionalFont());
  // Every dialog the window shows goes through these function members; here they are set to the
  // real dialogs.
  chooseFile_ = [this](const FileDialogRequest& request) {
    return request.save ? saveFileDialog(this, request) : openFileDialog(this, request);
  };
  showError_ = [this](const QString& message) { errorBox(this, message); };
  askToCancel_ = [this] { return askToCancelAndClose(this); };
  ask_ = [this](const QString& question) { return askYesNo(this, question); };
  runImport_ = [](ImportDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

  dataBox_ = plainTextBox(this, palette().color(QPalette::ToolTipBase));
  dataBox_->setObjectName("dataBox");
  // The window opens with the sample table, so Build Model works before any file is opened.
  dataBox_->setPlainText(fromUtf8(sampleTable()));
  panel_ = new ParameterPanel(this);
  tableBar_ = new TableBar(this);
  makePages();

  // The first handle lies at the panel's top edge and moves nothing; the second, below the
  // panel, changes its height.
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("splitter");
  splitter->setHandleWidth(3);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(dataBox_);
  splitter->addWidget(panel_);
  // The tabs under the bar that names the training and the test table.
  auto* results = new QWidget(this);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->setSpacing(0);
  resultsLayout->addWidget(tableBar_);
  resultsLayout->addWidget(tabs_, 1);
  splitter->addWidget(results);
  splitter->handle(1)->setEnabled(false);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 0);
  splitter->setStretchFactor(2, 1);
  // 565 less the two panes of 161 and 160 and two 3-pixel handles leaves 238 for the tabs.
  splitter->setSizes({161, 160, 565 - 161 - 160 - 6});
  statusBar_ = new JobStatusBar(this);
  connect(statusBar_, &JobStatusBar::cancelClicked, this, &WorkbenchWindow::cancelJob);
  menus_ = new WindowMenus(this);
  // Small enough for a laptop, large enough that no control is cut off.
  setMinimumSize(940, 430);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menus_->menuBar());
  layout->addWidget(splitter);
  layout->addWidget(statusBar_);
  // The window grows by the menu bar and the status bar; the rest keeps its place.
  resize(1017, 565 + menus_->menuBar()->sizeHint().height() + statusBar_->sizeHint().height());
  // A data file dropped on the window (the data box too) opens as Open Data opens it.
  setAcceptDrops(true);
  // Both the box and its viewport are filtered so eventFilter sees a file drag before the box
  // takes it as text.
  dataBox_->installEventFilter(this);
  dataBox_->viewport()->installEventFilter(this);
  connect(dataBox_->document(), &QTextDocument::modificationChanged, this,
          &WorkbenchWindow::updateTitle);
  // The Data tab reads the table again once it is shown after an edit.
  connect(dataBox_->document(), &QTextDocument::contentsChanged, this,
          [this] { dataSummaryWanted_ = true; });
  restoreSettings();
  showRunHistory();

  QList<QWidget*> order{dataBox_};
  order << panel_->focusOrder() << tabs_;
  // Links each widget to the next in the list, so Tab walks from the data box through the panel's
  // controls to the tabs.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  connect(panel_, &ParameterPanel::openDataClicked, this, &WorkbenchWindow::openData);
  connect(panel_, &ParameterPanel::buildModelClicked, this, &WorkbenchWindow::buildModel);
  connect(panel_, &ParameterPanel::loadModelClicked, this, &WorkbenchWindow::loadModel);
  connect(panel_, &ParameterPanel::applyModelClicked, this, &WorkbenchWindow::applyModel);
  connect(tableBar_, &TableBar::openTestClicked, this, &WorkbenchWindow::openTestTable);
  connect(tableBar_, &TableBar::testChanged, this, &WorkbenchWindow::updateTitle);
  // Folding hides the data box and the panel, so the tabs take the splitter's room.
  connect(tableBar_, &TableBar::foldToggled, this, [this](bool shown) {
    dataBox_->setVisible(shown);
    panel_->setVisible(shown);
  });
  showTables();
}

WorkbenchWindow::~WorkbenchWindow() = default;

void WorkbenchWindow::makePages() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tabs");
  forecastBox_ = plainTextBox(tabs_, palette().color(QPalette::ToolTipBase));
  forecastBox_->setFont(tabFont());
  forecastBox_->setObjectName("forecastBox");
  // What to do first, until Apply Model writes the forecasts here.
  forecastBox_->setPlaceholderText(
      "To start:\n"
      "  - File > Open Data (Ctrl+O) opens a table of your own: CSV, text or ARFF, with two or "
      "more classes;\n"
      "  - or use the sample table in the data box above as it is.\n"
      "Then Build Model learns from it, and Apply Model writes one forecast per row here "
      "(File > Open Test Table... scores another table).\n"
      "Double-click a forecast to see why it got its score; the Evaluation tab says how good the "
      "model is, Patterns lists its rules.");
  tabs_->addTab(forecastBox_, "Forecast");
  // Showing a tab also starts any pattern read or data summary that waited for it.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    // Why this score? belongs to the Forecast and the rows of the Evaluation tab.
    if (tabs_->currentWidget() != forecastBox_ && tabs_->currentWidget() != evaluationPage_) {
      explanationPanel_->hide();
    }
    readWantedPatterns();
    readWantedDataSummary();
  });
  evaluationPage_ = new EvaluationPage(tabs_, numberFormat_);
  evaluationPage_->setObjectName("evaluationPage");
  tabs_->addTab(evaluationPage_, "Evaluation");
  connect(evaluationPage_, &EvaluationPage::crossValidateClicked, this,
          &WorkbenchWindow::crossValidate);
  connect(evaluationPage_, &EvaluationPage::tuneClicked, this, &WorkbenchWindow::tune);
  connect(evaluationPage_, &EvaluationPage::useClicked, this, &WorkbenchWindow::useTunedParameters);
  connect(evaluationPage_, &EvaluationPage::rowChosen, this, &WorkbenchWindow::explainRow);
  connect(evaluationPage_->history(), &RunHistoryView::runChosen, this,
          &WorkbenchWindow::reopenRun);
  patternsPage_ = new PatternsPage(tabs_);
  patternsPage_->setObjectName("patternsPage");
  tabs_->addTab(patternsPage_, "Patterns");
  connect(patternsPage_, &PatternsPage::classModelChosen, this, [this](int k) {
    // An index outside the class models known to the window is ignored.
    if (k < 0 || static_cast<std::size_t>(k) >= classModels_.models.size()) return;
    // Counted on the table Apply Model scored when that was this model, else on the data box.
    const bool applied = appliedClassModels_.models == classModels_.models;
    const std::string model = classModels_.models[static_cast<std::size_t>(k)];
    wantPatterns({model, applied ? appliedTable_ : toUtf8(dataBox_->toPlainText()),
                  applied ? appliedFormat_ : numberFormat(), applied});
    for (const ModelFileKind kind : kModelFileKinds) {
      try {
        // Each of the chosen class model's files replaces its Model Files tab.
        filePages_->show(kind, loadTabContent(modelFileName(model, kind)));
      } catch (const std::exception&) {
        // A file that cannot be read leaves its tab as it was; Load Model says why.
      }
    }
  });
  dataPage_ = new DataPage(tabs_, numberFormat_);
  dataPage_->setObjectName("dataPage");
  tabs_->addTab(dataPage_, "Data");
  // The model's four files as they are written, one click away behind the views that read
  // as tables and rules.
  auto* fileTabs = new QTabWidget(tabs_);
  fileTabs->setObjectName("fileTabs");
  filePages_ = std::make_unique<ModelFilePages>(fileTabs);
  tabs_->addTab(fileTabs, "Model Files");
  tabs_->setTabToolTip(tabs_->indexOf(fileTabs),
                       "NAME.MOD, NAME.PAT, NAME.DES and NAME.GRD of the model built or loaded");
  explanationPanel_ = new ExplanationPanel(this);
  explanationPanel_->setObjectName("explanationPanel");
  // eventFilter catches double-clicks on the viewport and Enter on the box itself.
  forecastBox_->installEventFilter(this);
  forecastBox_->viewport()->installEventFilter(this);
  tabs_->setCurrentWidget(forecastBox_);
}

NumberFormat WorkbenchWindow::numberFormat() const {
  return numberFormat_;
}

void WorkbenchWindow::postFile(CommandJob& job, ModelFileKind kind, const std::string& filename) {
  // The file is read on the job's thread; the content is held by shared_ptr so the posted call
  // carries only a pointer, and the tab is filled on the window's thread.
  auto content = std::make_shared<TabContent>(loadTabContent(filename));
  job.post([this, kind, content] { filePages_->show(kind, *content); });
}

void WorkbenchWindow::wantPatterns(PatternsWanted wanted) {
  if (wanted.newModel) patternsPage_->clearFilters();
  patternsModel_ = wanted.name;
  patternsWanted_ = std::move(wanted);
  // A line waiting to be explained belonged to the patterns being replaced.
  lineToExplain_.reset();
  // The old table is released before the new read starts, so both are never held together.
  releasePatterns();
  readWantedPatterns();
}

void WorkbenchWindow::releasePatterns() {
  if (!patternsShown_) return;
  // With nothing newer wanted, the patterns shown become wanted again and are read when the tab is
  // next shown.
  if (!patternsWanted_) patternsWanted_ = patternsShown_;
  patternsShown_.reset();
  patternsPage_->showPatterns(nullptr, "The patterns are read when this tab is shown.");
  explanationPanel_->setSource(nullptr);
  giveBackFreedMemory();
}

void WorkbenchWindow::readWantedPatterns() {
  // Never starts beside another job; jobFinished calls this again afterwards.
  if (!patternsWanted_ || job_ != nullptr) return;
  // Unless the Patterns tab is current or a line waits, the request stays wanted until a tab
  // change.
  if (tabs_->currentWidget() != patternsPage_ && !lineToExplain_) return;
  const PatternsWanted wanted = *patternsWanted_;
  patternsWanted_.reset();
  // The read's own progress replaces the status message; the done step puts the previous message
  // back.
  const QString message = statusBar_->currentMessage();  // the last command's, kept
  const std::string tableName =
      wanted.forExplanations ? "the table Apply Model scored" : toUtf8(tableDescription());
  startJob<ModelPatterns>(
      [wanted, tableName](CommandJob&) {
        // A failed read gives empty patterns with a note instead of failing the job, so the page
        // says why and no error box opens.
        try {
          return modelPatterns(wanted.name, wanted.table, wanted.format, tableName);
        } catch (const std::exception& e) {
          ModelPatterns none;
          none.note = "No patterns: " + messageWithFullStop(e.what());
          return none;
        }
      },
      [this, wanted, message](ModelPatterns& patterns) {
        statusBar_->showMessage(message);
        patternsShown_ = wanted;
        patternsPage_->showPatterns(patterns.table, fromUtf8(patterns.note));
        if (!wanted.forExplanations) return;
        explanationPanel_->setSource(patterns.table);
        if (lineToExplain_) explanationPanel_->explain(*lineToExplain_);
        lineToExplain_.reset();
      },
      "Reading patterns", true);
}

void WorkbenchWindow::explainForecastLine() {
  // The cursor's block number is the forecast line, counted from 0.
  explainRow(static_cast<std::size_t>(forecastBox_->textCursor().blockNumber()));
}

void WorkbenchWindow::explainRow(std::size_t line) {
  // A model per class is explained by explainClassRow; otherwise the panel explains at once when
  // it has patterns, or the line waits while patterns meant for explanations are read. With
  // neither, nothing happens.
  if (explainClassRow(line)) return;
  if (explanationPanel_->hasSource()) {
    explanationPanel_->explain(line);
  } else if (patternsWanted_ && patternsWanted_->forExplanations) {
    lineToExplain_ = line;
    readWantedPatterns();
  }
}

bool WorkbenchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dataBox_ || watched == dataBox_->viewport()) {
    // A file dropped on the data box opens; dragged text is the box's own business.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // DragEnter events are also handled through this cast, since QDragEnterEvent derives from
      // QDragMoveEvent.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!droppedFile(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!droppedFile(drop->mimeData()).isEmpty()) {
        // Handed to the window's own drop handling, so the file opens as it does when dropped
        // elsewhere on the window.
        dropEvent(drop);
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  // Why this score? opens only when asked: a double-click on a Forecast line, or Enter on the
  // line that holds the cursor. A click, the arrow keys and Esc leave it closed.
  const QEvent::Type type = event->type();
  const bool mouse = watched == forecastBox_->viewport() && type == QEvent::MouseButtonDblClick;
  bool keys = false;
  if (watched == forecastBox_ && type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    keys = key == Qt::Key_Return || key == Qt::Key_Enter;
  }
  if (mouse || keys) {
    // Deferred by a zero timer so the box handles the double-click first and the cursor sits on
    // the clicked line when it is read.
    QTimer::singleShot(0, this, &WorkbenchWindow::explainForecastLine);
    if (keys) return true;  // the box is read-only; Enter only asks
  }
  return QWidget::eventFilter(watched, event);
}

void WorkbenchWindow::reportFailure(const std::exception& failure) {
  showError_(fromUtf8(messageWithFullStop(failure.what())));
}

std::optional<LearningParameters> WorkbenchWindow::readBoxes(const ParameterTexts& texts,
                                                             const NumberFormat& format) {
  // A bad parameter is said before anything starts, and its box gets the focus.
  try {
    LearningParameters parameters = readParameters(texts, format);
    panel_->takeChoices(parameters);
    return parameters;
  } catch (const ParameterError& e) {
    statusBar_->clearMessage();
    reportFailure(e);
    // The exception names the box at fault, which gets the focus.
    panel_->box(e.field)->setFocus();
    return std::nullopt;
  }
}

// While the panel shows the name rememberModel stored, its absolute path is used; a name typed
// since is used as typed, relative to the current folder.
std::string WorkbenchWindow::modelName() const {
  const QString shown = panel_->modelName();
  if (!modelFullName_.empty() && shown == modelShownName_) return modelFullName_;
  return toUtf8(shown);
}

void WorkbenchWindow::rememberModel(const std::string& name) {
  modelShownName_ = fromUtf8(name);
  // "iris" with the current folder /data gives "/data/iris", which keeps naming the same files
  // after Open Data changes folder.
  modelFullName_ = toUtf8(QFileInfo(QDir::current(), modelShownName_).absoluteFilePath());
}

QList<QPushButton*> WorkbenchWindow::commandButtons() const {
  return panel_->commandButtons() << evaluationPage_->commandButtons();
}

void WorkbenchWindow::startWork(CommandJob::Work work, std::function<void(std::any&)> done,
                                const QString& progressFormat, bool background) {
  jobDone_ = std::move(done);
  job_ = new CommandJob(std::move(work), this);
  jobInBackground_ = background;
  connect(job_, &CommandJob::progress, statusBar_, &JobStatusBar::showProgress);
  connect(job_, &CommandJob::phase, statusBar_, &JobStatusBar::showPhase);
  connect(job_, &CommandJob::finished, this, &WorkbenchWindow::jobFinished);
  if (!background) {
    // Kept so jobFinished can give the focus back.
    focusBeforeJob_ = focusWidget();  // disabling its button moves the focus away
    for (QPushButton* b : commandButtons()) b->setEnabled(false);
    menus_->setCommandRunning(true);
  }
  statusBar_->jobStarted(progressFormat);
  job_->start();
}

void WorkbenchWindow::cancelJob() {
  if (job_ != nullptr) job_->cancel();
}

void WorkbenchWindow::jobFinished(const QString& failure) {
  statusBar_->jobEnded();
  for (QPushButton* b : commandButtons()) b->setEnabled(true);
  evaluationPage_->offerSelectedSet();
  menus_->setCommandRunning(false);
  if (!jobInBackground_ && focusBeforeJob_ != nullptr) focusBeforeJob_->setFocus();
  jobInBackground_ = false;
  // The job is cleared before the done step runs, so done may start another job, as wantPatterns
  // does through readWantedPatterns.
  std::any result = std::move(job_->result());
  job_->deleteLater();
  job_ = nullptr;
  auto done = std::move(jobDone_);
  jobDone_ = nullptr;
  // A failure ending " cancelled", such as "Apply cancelled", goes to the status bar rather than
  // an error box.
  if (failure.endsWith(" cancelled")) {
    statusBar_->showMessage(failure);
  } else if (!failure.isEmpty()) {
    showError_(fromUtf8(messageWithFullStop(toUtf8(failure))));
  } else if (done) {
    done(result);
  }
  // The result is dropped before giveBackFreedMemory, so what it held can be returned as well.
  result.reset();
  giveBackFreedMemory();  // what the command's work held, a whole model perhaps
  if (queuedCommand_) {
    const std::function<void()> command = std::move(queuedCommand_);
    queuedCommand_ = nullptr;
    // If the queued command starts a job, the reads below return at once because job_ is set
    // again.
    command();
  }
  readWantedPatterns();  // the Patterns tab was opened while the command ran
  readWantedDataSummary();
}

// True whenever a job runs, so the caller starts nothing. Only behind a background job is the
// command queued, a later one replacing an earlier one; during any other job it is dropped, its
// buttons being disabled anyway.
bool WorkbenchWindow::waitsForJob(const QString& command, std::function<void()> run) {
  if (job_ == nullptr) return false;
  if (jobInBackground_) {
    queuedCommand_ = std::move(run);
    statusBar_->showMessage(command + " starts as soon as the patterns have been read.");
  }
  return true;
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
  // Unsaved edits are asked about first; then a running job is cancelled and waited for before the
  // settings are saved.
  if (!mayDiscardEdits()) {
    event->ignore();
    return;
  }
  if (job_ != nullptr) {
    if (!askToCancel_()) {
      event->ignore();
      return;
    }
    job_->cancel();
    job_->wait();
  }
  saveSettings();
  QWidget::closeEvent(event);
}

void WorkbenchWindow::changeEvent(QEvent* event) {
  // Commands that read numberFormat() later use the decimal format of the new locale.
  if (event->type() == QEvent::LocaleChange) numberFormat_ = systemNumberFormat();
  QWidget::changeEvent(event);
}
