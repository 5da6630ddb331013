/*
 * Displays a read table three ways: a grid of its raw cells, a sortable table of per-attribute
 * figures, and a histogram of the selected attribute with its bars stacked by class.
 * TableGridModel serves a shared TableLines to the grid and asks it for a row's fields on each
 * display request. showTable builds the note, hands the table to the model, keeps the summary in
 * summary_ and fills the attribute table. Selecting an attribute row calls drawHistogram, which
 * reads only summary_. showNothing empties all three views, and showTable calls it first so each
 * table starts from a blank page.
 */
#include "DataPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

#include "Evaluation.h"
#include "QtText.h"
#include "WindowLook.h"

// The reset brackets make attached views drop their cached row and column counts; a null table
// leaves the model empty, since rowCount and columnCount then return 0.
void TableGridModel::setTable(std::shared_ptr<const TableLines> table) {
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children, and no table means no rows.
  return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->rows());
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
  // The column count comes from the header alone; rows with fewer fields show blank cells, as data
  // handles below.
  return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->header().size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  // The row's fields are fetched on every call and nothing is cached here, so the model holds no
  // copy of the cells.
  const std::vector<std::string_view> fields =
      table_->fields(static_cast<std::size_t>(index.row()));
  const auto column = static_cast<std::size_t>(index.column());
  // A row shorter than the header yields an empty cell instead of an index past the end of its
  // fields.
  if (column >= fields.size()) return {};
  return QString::fromUtf8(fields[column].data(), static_cast<qsizetype>(fields[column].size()));
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !table_) return {};
  // Row numbers are shown from 1: section 0 is labelled 1.
  if (orientation == Qt::Vertical) return section + 1;
  const auto column = static_cast<std::size_t>(section);
  return column < table_->header().size() ? fromUtf8(table_->header()[column]) : QVariant();
}

namespace {

// A cell that sorts by its number.
class NumberCell : public QTableWidgetItem {
 public:
  // Figures are right-aligned so that digits of equal weight line up down a column.
  NumberCell(double value, const QString& text) : QTableWidgetItem(text), value_(value) {
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Compares by value when both cells are NumberCells and falls back to text comparison otherwise.
  // NaN sorts below every number, and two NaNs compare equal (neither is less), which keeps the
  // order consistent for sorting.
  bool operator<(const QTableWidgetItem& other) const override {
    const auto* number = dynamic_cast<const NumberCell*>(&other);
    if (number == nullptr) return QTableWidgetItem::operator<(other);
    if (std::isnan(value_) || std::isnan(number->value_)) {
      return std::isnan(value_) && !std::isnan(number->value_);
    }
    return value_ < number->value_;
  }

 private:
  double value_;
};

}  // namespace

DataPage::DataPage(QWidget* parent, const NumberFormat& format) : QWidget(parent), format_(format) {
  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName("dataNote");
  noteLabel_->setWordWrap(true);
  gridModel_ = new TableGridModel(this);
  gridView_ = new QTableView(this);
  gridView_->setObjectName("dataGrid");
  gridView_->setModel(gridModel_);
  gridView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridView_->verticalHeader()->setDefaultSectionSize(20);
  gridView_->horizontalHeader()->setDefaultSectionSize(80);
  attributeTable_ = new QTableWidget(this);
  attributeTable_->setObjectName("attributeTable");
  attributeTable_->setColumnCount(6);
  attributeTable_->setHorizontalHeaderLabels(
      {"Attribute", "Minimum", "Maximum", "Mean", "Missing", "Not numbers"});
  attributeTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  attributeTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  attributeTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  attributeTable_->setSortingEnabled(true);
  attributeTable_->verticalHeader()->hide();
  attributeTable_->verticalHeader()->setDefaultSectionSize(20);
  attributeTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  attributeTable_->setToolTip("Select an attribute to see its values by class.");
  // The attribute index comes from column 0's UserRole, set in showTable, not from the visual row,
  // so a sorted table still draws the right attribute. An empty selection, as when showNothing
  // clears the rows, leaves the chart unchanged.
  connect(attributeTable_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> items = attributeTable_->selectedItems();
    if (items.isEmpty()) return;
    drawHistogram(attributeTable_->item(items.front()->row(), 0)->data(Qt::UserRole).toInt());
  });
  // The chart has no parent here; QChartView takes ownership of it.
  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  histogramView_ = new QChartView(chart, this);
  histogramView_->setObjectName("histogramView");
  histogramView_->setRenderHint(QPainter::Antialiasing);
  // Small minimums, so that the tab never squeezes the parameter panel above it.
  histogramView_->setMinimumHeight(60);
  attributeTable_->setMinimumHeight(40);
  gridView_->setMinimumHeight(40);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(attributeTable_);
  right->addWidget(histogramView_);
  right->setStretchFactor(0, 1);
  right->setStretchFactor(1, 1);
  // Starts the table and the chart at equal heights.
  right->setSizes({200, 200});  // halves, whatever the table's size hint asks
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(gridView_);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(noteLabel_);
  layout->addWidget(split, 1);
  showNothing("The table in the data box shows here once it is read.");
}

QString DataPage::note() const {
  return noteLabel_->text();
}

// Also clears summary_, so a later drawHistogram call finds no attribute and draws nothing.
// removeAxis only releases an axis, so each one is deleted here.
void DataPage::showNothing(const QString& why) {
  noteLabel_->setText(why);
  gridModel_->setTable(nullptr);
  attributeTable_->setRowCount(0);
  summary_ = {};
  histogramView_->chart()->removeAllSeries();
  for (QAbstractAxis* axis : histogramView_->chart()->axes()) {
    histogramView_->chart()->removeAxis(axis);
    delete axis;
  }
  histogramView_->chart()->setTitle(QString());
}

void DataPage::showTable(std::shared_ptr<const TableLines> table, TableSummary summary,
                         const QString& description, const NumberFormat& format) {
  format_ = format;
  // A summary with named classes gets the short note with a class count. Otherwise the two-class
  // form is used, as in "train: 100 rows (60 of class yes, 40 of class no), 5 attributes", and ",
  // 3 of other classes" is added only when others is above 0.
  const QString note =
      !summary.classes.empty()
          ? QString("%1: %2 rows of %3 classes, %4 attributes.")
                .arg(description)
                .arg(summary.rows)
                .arg(summary.classes.size())
                .arg(summary.attributes.size())
          : QString("%1: %2 rows (%3 of class %4, %5 of class %6%7), %8 attributes.")
                .arg(description)
                .arg(summary.rows)
                .arg(summary.positives)
                .arg(fromUtf8(summary.positiveClass))
                .arg(summary.negatives)
                .arg(fromUtf8(summary.negativeClass))
                .arg(summary.others > 0 ? QString(", %1 of other classes").arg(summary.others)
                                        : QString())
                .arg(summary.attributes.size());
  // Clears the old table and chart and sets the note before the new table is loaded.
  showNothing(note);
  gridModel_->setTable(std::move(table));
  summary_ = std::move(summary);
  // Sorting is off while filling; with it on, each setItem could re-sort the rows and later items
  // would land in rows that had moved.
  attributeTable_->setSortingEnabled(false);
  attributeTable_->setRowCount(static_cast<int>(summary_.attributes.size()));
  // Six significant digits are enough to see a range and a mean, and keep the columns narrow.
  const auto number = [&](double v) {
    // A NaN figure shows as "n/a" and, through NumberCell, sorts below every number.
    if (std::isnan(v)) return new NumberCell(v, "n/a");
    return new NumberCell(v, fromUtf8(readableNumber(v, format_)));
  };
  for (std::size_t a = 0; a < summary_.attributes.size(); ++a) {
    const AttributeSummary& s = summary_.attributes[a];
    const auto row = static_cast<int>(a);
    auto* name = new QTableWidgetItem(fromUtf8(s.name));
    // The original attribute index travels with the name cell, so it survives any later sort.
    name->setData(Qt::UserRole, row);
    attributeTable_->setItem(row, 0, name);
    attributeTable_->setItem(row, 1, number(s.minimum));
    attributeTable_->setItem(row, 2, number(s.maximum));
    attributeTable_->setItem(row, 3, number(s.mean));
    // The counts are NumberCells too, so 10 sorts after 9 rather than before it as text would.
    attributeTable_->setItem(
        row, 4, new NumberCell(static_cast<double>(s.missing), QString::number(s.missing)));
    attributeTable_->setItem(
        row, 5, new NumberCell(static_cast<double>(s.notNumbers), QString::number(s.notNumbers)));
  }
  attributeTable_->setSortingEnabled(true);
  // Sorting is turned back on before this, so row 0 is whichever attribute sorts first under the
  // current sort column. Selecting it fires itemSelectionChanged, which draws that attribute's
  // histogram.
  if (!summary_.attributes.empty()) attributeTable_->selectRow(0);
}

void DataPage::drawHistogram(int attribute) {
  QChart* chart = histogramView_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  // An index outside summary_ leaves the chart with no series or axes.
  if (attribute < 0 || static_cast<std::size_t>(attribute) >= summary_.attributes.size()) return;
  const AttributeSummary& s = summary_.attributes[static_cast<std::size_t>(attribute)];
  auto* series = new QStackedBarSeries();
  const auto add = [&](const QString& name, const std::vector<std::int64_t>& counts,
                       QColor colour) {
    auto* set = new QBarSet(name);
    for (const std::int64_t c : counts) *set << static_cast<qreal>(c);
    set->setColor(colour);
    series->append(set);
  };
  // Each class in its colour; rows of no class the table knows in grey.
  std::vector<std::int64_t> unknown = s.other;
  // The class list is used only when byClass has one count list per class; otherwise the positive
  // and negative counts are drawn.
  if (!summary_.classes.empty() && s.byClass.size() == summary_.classes.size()) {
    for (std::size_t k = 0; k < s.byClass.size(); ++k) {
      add(fromUtf8(summary_.classes[k]), s.byClass[k], classColour(static_cast<int>(k)));
      // Bounded by both lengths, so count lists of unequal length are never read past their ends.
      for (std::size_t b = 0; b < unknown.size() && b < s.byClass[k].size(); ++b) {
        unknown[b] -= s.byClass[k][b];
      }
    }
  } else {
    add("class " + fromUtf8(summary_.positiveClass), s.positive, classColour(0));
    add("class " + fromUtf8(summary_.negativeClass), s.negative, classColour(1));
  }
  std::int64_t others = 0;
  for (const std::int64_t c : unknown) others += c;
  // The grey set is added only when some bin holds rows of no known class.
  if (others > 0) add("other", unknown, QColor(150, 150, 150));
  series->setBarWidth(0.95);
  chart->addSeries(series);
  // Each bar is named by the lower edge of its bin.
  QStringList edges;
  // The bin count, and so the number of labels, is taken from s.positive.
  const auto bins = s.positive.size();
  for (std::size_t i = 0; i < bins; ++i) {
    // edge = minimum + (maximum - minimum) * i / bins. For example, a minimum of 0, a maximum of
    // 10 and 5 bins give 0, 2, 4, 6 and 8. With no values, every label is 0.
    const double edge = s.values == 0
                            ? 0.0
                            : s.minimum + (s.maximum - s.minimum) * static_cast<double>(i) /
                                              static_cast<double>(bins);
    edges << fromUtf8(readableNumber(edge, format_, 3));
  }
  auto* x = new QBarCategoryAxis();
  x->append(edges);
  x->setLabelsAngle(-45);
  auto* y = new QValueAxis();
  y->setLabelFormat("%.0f");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  // Called after the series is attached, so the range taken from the data is then rounded to tidy
  // tick values.
  y->applyNiceNumbers();
  chart->setTitle(fromUtf8(s.name) + " by class");
}
