/*
 * The Patterns tab's model and page: PatternTableModel keeps order_, every pattern index in the
 * current sort order, and shown_, the part of order_ that the filter keeps, and each view row r
 * shows pattern shown_[r]. A sort only rearranges order_ and a filter only rebuilds shown_ from
 * it, so each survives the other. PatternsPage feeds the model from a filter box, which waits for
 * typing to pause, a class box and an optional box of per-class models. A side pane lists the
 * observations that the selected pattern covers.
 */
#include "PatternsPage.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "PatternBrowse.h"
#include "PatternReport.h"
#include "QtText.h"

// Starts from the table's own order: for four patterns order_ becomes 0, 1, 2, 3. The view's sort
// is not applied here, which is why showPatterns sorts right after.
void PatternTableModel::setTable(std::shared_ptr<const PatternTable> table) {
  // The reset brackets every change to table_, order_ and shown_, so the view never reads a row
  // index from the old vectors.
  beginResetModel();
  table_ = std::move(table);
  order_.clear();
  // A null table leaves order_ empty, so refill empties shown_ and the view shows no rows.
  if (table_) {
    order_.resize(static_cast<std::size_t>(table_->size()));
    for (std::size_t j = 0; j < order_.size(); ++j) order_[j] = static_cast<std::int32_t>(j);
  }
  // The filter last set still holds, so a new table comes in already filtered.
  refill();
  endResetModel();
}

// Only the Class column's text depends on these, but the reset makes the view fetch every cell
// again.
void PatternTableModel::setClassCaptions(const QString& positive, const QString& negative) {
  beginResetModel();
  positiveCaption_ = positive;
  negativeCaption_ = negative;
  endResetModel();
}

void PatternTableModel::setFilter(int cls, const QString& text) {
  beginResetModel();
  filterClass_ = cls;
  // Trimmed, so spaces typed around a name do not change what matches.
  filterText_ = text.trimmed();
  refill();
  endResetModel();
}

// shown_ is always derived from order_ and the filter, so this must follow any change to the
// table, the order or the filter; the text goes to filterPatterns as UTF-8.
void PatternTableModel::refill() {
  shown_ = table_ ? filterPatterns(*table_, order_, filterClass_, filterText_.toStdString())
                  : std::vector<std::int32_t>{};
}

int PatternTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int PatternTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count;
}

QVariant PatternTableModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid()) return {};
  const PatternTable& t = *table_;
  // The view's row is mapped through shown_ to the pattern's index in the table.
  const std::int32_t j = pattern(index.row());
  if (role == Qt::TextAlignmentRole) {
    // Text columns align left and numbers right, so the digits of counts and shares line up.
    return index.column() == Rule || index.column() == Name
               ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
               : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  // The tooltip gives the same text as the cell, so a rule cut short by the column's width can be
  // read whole.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case Name:
      return fromUtf8(t.name(j));
    case Class:
      return t.isPositive(j) ? positiveCaption_ : negativeCaption_;
    case Degree:
      return t.degree(j);
    case Rule:
      return fromUtf8(t.rule(j));
    case Positive:
      // Without a data table there are no covered rows to count, so both count columns show "-".
      return t.hasTable() ? QVariant(t.covered(j).positive) : QVariant("-");
    case Negative:
      return t.hasTable() ? QVariant(t.covered(j).negative) : QVariant("-");
    case Prevalence:
      // Shares are written with the rules' number format, as the report writes them.
      return fromUtf8(shareForReading(t.prevalence(j), t.rules().format()));
    case Homogeneity:
      return fromUtf8(shareForReading(t.homogeneity(j), t.rules().format()));
    default:
      return {};
  }
}

QVariant PatternTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[] = {"Pattern",  "Class",    "Degree",     "Rule",
                                         "Positive", "Negative", "Prevalence", "Homogeneity"};
  // Any section outside the eight columns gets no caption.
  return section >= 0 && section < Count ? QVariant(captions[section]) : QVariant();
}

// Rearranges order_ in place and then rebuilds shown_, so the rows the filter keeps come out in
// the new order; with no table, or a column outside 0 to Count-1, nothing changes.
void PatternTableModel::sort(int column, Qt::SortOrder order) {
  if (!table_ || column < 0 || column >= Count) return;
  beginResetModel();
  sortPatterns(*table_, order_, static_cast<PatternColumn>(column), order == Qt::AscendingOrder);
  refill();
  endResetModel();
}

PatternsPage::PatternsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("PatternsPage");
  filterBox_ = new QLineEdit(this);
  filterBox_->setObjectName("filterBox");
  filterBox_->setPlaceholderText("Filter: an attribute name, or a pattern such as P12");
  filterBox_->setClearButtonEnabled(true);
  classBox_ = new QComboBox(this);
  classBox_->setObjectName("classBox");
  classBox_->addItems({"Both classes", "Positive (1)", "Negative (0)"});
  modelBox_ = new QComboBox(this);
  modelBox_->setObjectName("classModelBox");
  modelBox_->setToolTip(
      "A model per class: the patterns of the model of this class against the "
      "rest");
  modelBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  modelBox_->hide();
  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName("noteLabel");
  noteLabel_->setWordWrap(true);
  noteLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  patterns_ = new PatternTableModel(this);
  patterns_->setObjectName("patternModel");
  patternView_ = new QTableView(this);
  patternView_->setObjectName("patternView");
  patternView_->setModel(patterns_);
  patternView_->setSortingEnabled(true);
  // No table exists yet, so sort returns at once, but the header keeps Name ascending as its
  // indicator, which showPatterns reads for the first table.
  patternView_->sortByColumn(PatternTableModel::Name, Qt::AscendingOrder);
  patternView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  patternView_->setSelectionMode(QAbstractItemView::SingleSelection);
  patternView_->setWordWrap(false);
  patternView_->verticalHeader()->hide();
  // Fixed row heights and column widths: nothing is measured over millions of rows.
  patternView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One line of text plus 4 pixels, so rows need no measuring.
  patternView_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  patternView_->horizontalHeader()->setStretchLastSection(false);
  // Every column but the rule's at a fixed width; the rule takes the room left, so that the
  // counts and shares show at the window's size (a rule cut short shows whole in its tip).
  const int widths[] = {60, 45, 50, 300, 65, 65, 75, 90};
  // The widths follow the Column order: Name 60, Class 45, Degree 50, Rule 300 (before
  // stretching), then the two counts and the two shares.
  for (int c = 0; c < PatternTableModel::Count; ++c) patternView_->setColumnWidth(c, widths[c]);
  patternView_->horizontalHeader()->setSectionResizeMode(PatternTableModel::Rule,
                                                         QHeaderView::Stretch);
  coveredText_ = new QPlainTextEdit(this);
  coveredText_->setObjectName("coveredText");
  coveredText_->setReadOnly(true);
  coveredText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  coveredText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  filterTimer_ = new QTimer(this);
  filterTimer_->setSingleShot(true);
  filterTimer_->setInterval(250);  // filter once typing pauses
  const auto filter = [this] {
    // Maps the class box to the model's filter: index 1 to class 1, index 2 to class 0, index 0 to
    // -1 for both.
    const int cls = classBox_->currentIndex() == 1 ? 1 : (classBox_->currentIndex() == 2 ? 0 : -1);
    patterns_->setFilter(cls, filterBox_->text());
    // The filter resets the model, which empties the selection, so the covered pane must be
    // redrawn.
    showCovered();
  };
  connect(filterTimer_, &QTimer::timeout, this, filter);
  // Each keystroke restarts the single-shot timer, so typing "P12" filters once, 250 ms after the
  // last key; the class box filters at once.
  connect(filterBox_, &QLineEdit::textChanged, filterTimer_, qOverload<>(&QTimer::start));
  connect(classBox_, &QComboBox::currentIndexChanged, this, filter);
  // activated fires on the user's choice only, so showClassModel setting the box never emits
  // classModelChosen; the captions change before the signal goes out.
  connect(modelBox_, &QComboBox::activated, this, [this](int k) {
    showClassCaptions();
    emit classModelChosen(k);
  });
  // The selection model exists only once setModel has run, so this connection must come after it.
  connect(patternView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &PatternsPage::showCovered);

  auto* top = new QHBoxLayout();
  top->setContentsMargins(4, 4, 4, 0);
  top->addWidget(modelBox_);
  top->addWidget(filterBox_, 2);
  top->addWidget(classBox_);
  top->addWidget(noteLabel_, 3);
  auto* panes = new QSplitter(Qt::Horizontal, this);
  panes->addWidget(patternView_);
  panes->addWidget(coveredText_);
  panes->setStretchFactor(0, 4);
  panes->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(panes, 1);
  noteLabel_->setText("Build or load a model to see its patterns.");
}

// The steps run in order: setTable gives the table's own order, sort brings back the header's
// column and direction, and setFilter reads the boxes directly, so text still waiting on the timer
// applies at once.
void PatternsPage::showPatterns(std::shared_ptr<const PatternTable> table, const QString& note) {
  patterns_->setTable(std::move(table));
  const int column = patternView_->horizontalHeader()->sortIndicatorSection();
  patterns_->sort(column, patternView_->horizontalHeader()->sortIndicatorOrder());
  const int cls = classBox_->currentIndex() == 1 ? 1 : (classBox_->currentIndex() == 2 ? 0 : -1);
  patterns_->setFilter(cls, filterBox_->text());
  noteLabel_->setText(note);
  showCovered();
}

void PatternsPage::clearFilters() {
  // Stopped, so a filter still pending from typing does not fire after the boxes are emptied.
  filterTimer_->stop();
  // With signals blocked, emptying the boxes neither starts the timer nor filters; the model keeps
  // its filter until showPatterns reads the emptied boxes.
  const QSignalBlocker blockText(filterBox_);
  const QSignalBlocker blockClass(classBox_);
  filterBox_->clear();
  classBox_->setCurrentIndex(0);
}

void PatternsPage::setClassModels(const QStringList& classes, int shown) {
  // Blocked while the box is refilled and set, so none of its signals fire for a change made in
  // code.
  const QSignalBlocker block(modelBox_);
  classModels_ = classes;
  modelBox_->clear();
  for (const QString& c : classes) modelBox_->addItem("Model of class " + c);
  modelBox_->setVisible(!classes.isEmpty());
  // The wanted model is clamped into range: with three classes, 5 gives index 2 and -1 gives 0.
  if (!classes.isEmpty()) modelBox_->setCurrentIndex(std::clamp(shown, 0, int(classes.size()) - 1));
  showClassCaptions();
}

// With no per-class models the box holds no classes, so -1 marks a two-class model.
int PatternsPage::classModelShown() const {
  return classModels_.isEmpty() ? -1 : modelBox_->currentIndex();
}

void PatternsPage::showClassModel(int k) {
  // An index out of range, or the model already shown, leaves the box and the captions as they
  // are.
  if (k < 0 || k >= classModels_.size() || k == modelBox_->currentIndex()) return;
  const QSignalBlocker block(modelBox_);
  modelBox_->setCurrentIndex(k);
  showClassCaptions();
}

// With classes {"a", "b", "c"} and the model of b shown, the Class column reads "b" or "other" and
// the class box offers "Class b" and "Other classes"; with no per-class models it is "1" and "0",
// "Positive (1)" and "Negative (0)".
void PatternsPage::showClassCaptions() {
  const int k = classModelShown();
  const QString positive = k < 0 ? QString("1") : classModels_[k];
  const QString negative = k < 0 ? QString("0") : QString("other");
  patterns_->setClassCaptions(positive, negative);
  classBox_->setItemText(1, k < 0 ? QString("Positive (1)") : "Class " + positive);
  classBox_->setItemText(2, k < 0 ? QString("Negative (0)") : QString("Other classes"));
}

void PatternsPage::showCovered() {
  const PatternTable* t = patterns_->table();
  const QModelIndexList rows = patternView_->selectionModel()->selectedRows();
  // No table gives an empty pane; a table whose patterns were not counted on any data gives
  // nothing to list either, so the hint appears only when there is data.
  if (t == nullptr || rows.isEmpty()) {
    coveredText_->setPlainText(t != nullptr && t->hasTable()
                                   ? "Select a pattern to list the observations it covers."
                                   : "");
    return;
  }
  // Selection is single, so the first selected row is the only one; it maps to a pattern through
  // shown_ like any other row.
  const std::int32_t j = patterns_->pattern(rows.front().row());
  // Without a data table the pane can show only the pattern's name and rule.
  if (!t->hasTable()) {
    coveredText_->setPlainText(fromUtf8(t->name(j)) + ": " + fromUtf8(t->rule(j)));
    return;
  }
  const std::vector<std::int32_t> covered = t->coveredRows(j);
  QStringList lines;
  // A heading with the count, then one line per covered observation: its name and its class field.
  lines << fromUtf8(t->name(j)) + " covers " + QString::number(covered.size()) + " observation(s):";
  for (const std::int32_t r : covered) {
    const auto row = static_cast<std::size_t>(r);
    lines << fromUtf8(t->table().name(row)) + "  class " + fromUtf8(t->table().classField(row));
  }
  coveredText_->setPlainText(lines.join('\n'));
}
