/*
 * Shows a run history as a table, the newest run in row 0, while runs_ keeps the runs oldest
 * first. Table row r is therefore runs_[size - 1 - r], and each cell also stores its run's index
 * in runs_. showHistory fills everything, and addRun appends to runs_ while putting the new run on
 * top. Selecting two rows writes their comparison, aligned in columns, to the side pane; a
 * double-click emits the chosen run.
 */
#include "RunHistoryView.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "QtText.h"

namespace {

// One caption per cell that showRun writes, in the same order.
const QStringList kCaptions{"Time",     "Run",      "Table",    "Model", "Parameters",
                            "Patterns", "Accuracy", "Balanced", "AUC",   "Seconds"};

QString patternsText(const RunRecord& run) {
  // A negative count means the run has no pattern counts, so the cell stays empty.
  if (run.positivePatterns < 0) return "";
  const auto one = [](double v) {
    // A whole count shows without decimals and any other with one: 12.0 gives "12" and 12.34 gives
    // "12.3".
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(std::llround(v))
                                              : QString::number(v, 'f', 1);
  };
  return one(run.positivePatterns) + " + " + one(run.negativePatterns);
}

}  // namespace

RunHistoryView::RunHistoryView(QWidget* parent, const NumberFormat& format)
    : QWidget(parent), format_(format) {
  sourceLabel_ = new QLabel(this);
  sourceLabel_->setObjectName("historySource");
  sourceLabel_->setWordWrap(true);
  table_ = new QTableWidget(this);
  table_->setObjectName("historyTable");
  table_->setColumnCount(static_cast<int>(kCaptions.size()));
  table_->setHorizontalHeaderLabels(kCaptions);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setToolTip("Select two runs (Ctrl+click) to see them side by side.");
  comparison_ = new QPlainTextEdit(this);
  comparison_->setObjectName("historyComparison");
  comparison_->setReadOnly(true);
  comparison_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(9);
  comparison_->setFont(fixed);
  comparison_->setPlainText("Select two runs to see them side by side.");
  table_->setMinimumHeight(30);
  comparison_->setMinimumHeight(30);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(table_);
  split->addWidget(comparison_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // Starting widths of 540 and 460 pixels, close to the 3 to 2 stretch.
  split->setSizes({540, 460});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(sourceLabel_);
  layout->addWidget(split, 1);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &RunHistoryView::compareSelected);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    const QTableWidgetItem* item = table_->item(row, 0);
    if (item == nullptr) return;
    // The cell's stored index, not its row, picks the run, since row 0 is the newest.
    const int run = item->data(Qt::UserRole).toInt();
    if (run >= 0 && static_cast<std::size_t>(run) < runs_.size()) {
      emit runChosen(runs_[static_cast<std::size_t>(run)]);
    }
  });
  table_->setToolTip(
      "Double-click a run to open its table and model again (an apply is run "
      "again, which gives its forecasts back).");
}

// The runs are copied, and the table is rebuilt from them with the newest first.
void RunHistoryView::showHistory(const RunHistory& history, const QString& source) {
  runs_ = history.runs;
  QString note = "Runs kept in " + source + ".";
  if (history.unreadLines > 0) {
    note += QString(" %1 line(s) of it are not runs of this workbench and are left out.")
                .arg(history.unreadLines);
  }
  if (!history.note.empty()) note += " " + fromUtf8(history.note);
  sourceLabel_->setText(note);
  table_->clearContents();
  table_->setRowCount(static_cast<int>(runs_.size()));
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    // The oldest run, i = 0, goes to the last row; each cell stores size - 1 - row, which is i.
    showRun(static_cast<int>(runs_.size() - 1 - i), runs_[i]);
  }
  comparison_->setPlainText("Select two runs to see them side by side.");
}

void RunHistoryView::addRun(const RunRecord& run) {
  runs_.push_back(run);
  // The new run goes at the top; older rows keep their stored indices, which stay right because
  // push_back moves no run.
  table_->insertRow(0);
  showRun(0, run);
}

QString RunHistoryView::comparisonText() const {
  return comparison_->toPlainText();
}

void RunHistoryView::showRun(int row, const RunRecord& run) {
  // A NaN metric means the run did not measure it, so its cell is left empty.
  const auto figure = [&](double v) { return fromUtf8(metricText(v, format_)); };
  const QString cells[] = {
      fromUtf8(run.time),
      fromUtf8(run.kind),
      fromUtf8(run.table),
      fromUtf8(run.model),
      fromUtf8(run.parameters),
      patternsText(run),
      std::isnan(run.accuracy) ? QString() : figure(run.accuracy),
      std::isnan(run.balancedAccuracy) ? QString() : figure(run.balancedAccuracy),
      std::isnan(run.auc) ? QString() : figure(run.auc),
      QString::number(run.seconds, 'f', 1)};
  for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    // The place of the run in runs_, counted from the newest at the top.
    item->setData(Qt::UserRole, static_cast<int>(runs_.size()) - 1 - row);
    table_->setItem(row, c, item);
  }
}

void RunHistoryView::compareSelected() {
  std::vector<int> rows;
  // Only rows selected whole are counted, once each.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  // A comparison needs exactly two rows; fewer or more only change the hint.
  if (rows.size() != 2) {
    comparison_->setPlainText(rows.size() < 2 ? "Select two runs to see them side by side."
                                              : "Select only two runs to see them side by side.");
    return;
  }
  // The older run on the left.
  const auto run = [&](int row) { return runs_[runs_.size() - 1 - static_cast<std::size_t>(row)]; };
  // Each line holds three cells: a label, the first run's value and the second run's.
  const auto lines = compareRuns(run(rows[1]), run(rows[0]), format_);
  // Widths are counted in characters: with labels up to 10 long and first values up to 6, second
  // values start at column 12 + 9 = 21.
  int width = 0;
  int firstWidth = 0;
  for (const auto& line : lines) {
    width = std::max(width, static_cast<int>(fromUtf8(line[0]).size()));
    firstWidth = std::max(firstWidth, static_cast<int>(fromUtf8(line[1]).size()));
  }
  QStringList text;
  for (const auto& line : lines) {
    text << fromUtf8(line[0]).leftJustified(width + 2) +
                fromUtf8(line[1]).leftJustified(firstWidth + 3) + fromUtf8(line[2]);
  }
  comparison_->setPlainText(text.join('\n'));
}
