/*
 * Builds the dialog that shows how a text table will be read and lets the user change it: the
 * separator, the row-name column, the class column, the positive class, the missing-value texts
 * and each column's role, next to a preview of up to 20 rows. The constructor builds the controls
 * and then calls readWithSeparator, which reads the text again and refills the preview, the column
 * lists and the role table. The flag filling_ makes the combo-box signal handlers do nothing while
 * code is changing those boxes, so that a change does not set off further changes. roleChosen and
 * showIdAndClassRoles keep the role table in step with the row-name and class boxes, while
 * fillPositive rebuilds the positive box from the class column. updateOk enables OK through
 * acceptable, and options turns the final choices into ReadingOptions.
 */
#include "ImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "LadError.h"
#include "QtText.h"
#include "TextTable.h"

namespace {

// The preview shows this many rows: enough to see the columns' kinds.
constexpr std::size_t kPreviewRows = 20;

// The name of a found separator, for the first separator item; any separator other than ';' or tab
// is shown as ",".
QString separatorName(char separator) {
  switch (separator) {
    case ';':
      return ";";
    case '\t':
      return "tab";
    default:
      return ",";
  }
}

}  // namespace

ImportDialog::ImportDialog(const std::string& text, const QString& fileName,
                           const NumberFormat& format, QWidget* parent)
    : QDialog(parent), text_(text), fileName_(fileName), format_(format) {
  setObjectName("importDialog");
  setWindowTitle("Import " + fileName);
  // This first read uses the default options; it only tells the separator box whether the file is
  // ARFF and which separator was found. An exception thrown here is not caught and leaves the
  // constructor.
  file_ = readTextTable(text_, toUtf8(fileName_));

  preview_ = new QTableWidget(this);
  preview_->setObjectName("importPreview");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->verticalHeader()->setVisible(false);
  preview_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

  separatorBox_ = new QComboBox(this);
  separatorBox_->setObjectName("importSeparator");
  // The first item's data is 0, which readWithSeparator and options pass on as "find the
  // separator". An ARFF file gets only this item, so its separator cannot be changed.
  separatorBox_->addItem(file_.arff ? QString("found (ARFF)")
                                    : "found (" + separatorName(file_.separator) + ")",
                         0);
  if (!file_.arff) {
    separatorBox_->addItem(",", static_cast<int>(','));
    separatorBox_->addItem(";", static_cast<int>(';'));
    separatorBox_->addItem("tab", static_cast<int>('\t'));
  }
  idBox_ = new QComboBox(this);
  idBox_->setObjectName("importId");
  classBox_ = new QComboBox(this);
  classBox_->setObjectName("importClass");
  positiveBox_ = new QComboBox(this);
  positiveBox_->setObjectName("importPositive");
  missingBox_ = new QLineEdit(this);
  missingBox_->setObjectName("importMissing");
  missingBox_->setToolTip("The texts that mark a missing value, separated by spaces.");
  emptyMissing_ = new QCheckBox("Empty fields are missing", this);
  emptyMissing_->setObjectName("importEmptyMissing");
  // The defaults of the table reading: "", "?" and "NA".
  QStringList texts;
  for (const std::string& t : defaultMissingTexts()) {
    // The empty text is left out of the box because the check box stands for it; missingTexts adds
    // it back.
    if (!t.empty()) texts << fromUtf8(t);
  }
  missingBox_->setText(texts.join(' '));
  emptyMissing_->setChecked(true);
  roleTable_ = new QTableWidget(this);
  roleTable_->setObjectName("importRoles");
  roleTable_->setColumnCount(2);
  roleTable_->setHorizontalHeaderLabels({"Column", "Role"});
  roleTable_->verticalHeader()->setVisible(false);
  roleTable_->horizontalHeader()->setStretchLastSection(true);
  roleTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  roleTable_->setToolTip(
      "What each column is: an attribute (numbers), a category (each value becomes an "
      "attribute), ignored (left out, such as an id number), the row names, or the class.");
  problem_ = new QLabel(this);
  problem_->setObjectName("importProblem");
  problem_->setWordWrap(true);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* form = new QFormLayout;
  form->addRow("&Separator:", separatorBox_);
  form->addRow("&Row names:", idBox_);
  form->addRow("C&lass column:", classBox_);
  form->addRow("&Positive class:", positiveBox_);
  auto* missingRow = new QHBoxLayout;
  missingRow->addWidget(missingBox_, 1);
  missingRow->addWidget(emptyMissing_);
  auto* missingLabel = new QLabel("&Missing values:", this);
  missingLabel->setBuddy(missingBox_);
  form->addRow(missingLabel, missingRow);
  auto* columns = new QVBoxLayout;
  columns->addLayout(form);
  columns->addWidget(new QLabel("C&olumns:", this));
  columns->addWidget(roleTable_, 1);
  // Item 1 is the "Columns:" label, because item 0 is the form layout. If the order of the two
  // calls above changes, the cast gives null.
  qobject_cast<QLabel*>(columns->itemAt(1)->widget())->setBuddy(roleTable_);
  auto* top = new QHBoxLayout;
  top->addLayout(columns, 0);
  top->addWidget(preview_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(problem_);
  layout->addWidget(buttons_);

  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A new separator changes the columns themselves, so everything is read and filled again.
  connect(separatorBox_, &QComboBox::currentIndexChanged, this, [this] { readWithSeparator(); });
  connect(classBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    fillPositive();
    showIdAndClassRoles();
  });
  connect(idBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) showIdAndClassRoles();
  });
  connect(positiveBox_, &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
  // The classes are counted with the missing texts, so any change to them refills the positive
  // box.
  connect(missingBox_, &QLineEdit::textChanged, this, [this] { fillPositive(); });
  connect(emptyMissing_, &QCheckBox::toggled, this, [this] { fillPositive(); });
  readWithSeparator();
  resize(900, 520);
}

void ImportDialog::readWithSeparator() {
  // This is 0 for the found item and the character's code for any other item.
  const char separator = static_cast<char>(separatorBox_->currentData().toInt());
  // clear() and setCurrentIndex emit currentIndexChanged; with filling_ set, the handlers skip the
  // half-built lists.
  filling_ = true;
  idBox_->clear();
  classBox_->clear();
  roleTable_->setRowCount(0);
  preview_->clear();
  preview_->setRowCount(0);
  preview_->setColumnCount(0);
  try {
    file_ = readTextTable(text_, toUtf8(fileName_), {separator});
    problem_->clear();
  } catch (const LadError& e) {
    // After a read error the table is empty and has no columns, so acceptable is false and OK is
    // disabled. filling_ is reset before the early return.
    file_ = TextTable{};
    filling_ = false;
    problem_->setText(fromUtf8(e.what()));
    positiveBox_->clear();
    updateOk();
    return;
  }
  const ReadingDefaults defaults = readingDefaults(file_, format_);
  defaultCategorical_ = defaults.categorical;
  QStringList headings;
  for (const std::string& c : file_.columns) headings << fromUtf8(c);
  preview_->setColumnCount(static_cast<int>(file_.columns.size()));
  preview_->setHorizontalHeaderLabels(headings);
  // For example, a table of 7 rows shows 7 rows and one of 500 rows shows 20.
  const std::size_t shown = std::min(file_.rows(), kPreviewRows);
  preview_->setRowCount(static_cast<int>(shown));
  for (std::size_t r = 0; r < shown; ++r) {
    for (std::size_t c = 0; c < file_.columns.size(); ++c) {
      preview_->setItem(static_cast<int>(r), static_cast<int>(c),
                        new QTableWidgetItem(fromUtf8(std::string(file_.field(r, c)))));
    }
  }
  preview_->resizeColumnsToContents();
  // "none" sits at index 0, so column c is at index c + 1 in the id box, and at index c in the
  // class box.
  idBox_->addItem("none");
  idBox_->addItems(headings);
  classBox_->addItems(headings);
  // This runs while filling_ is set, so the handlers ignore it; the role table is built below and
  // adjusted by the calls at the end.
  classBox_->setCurrentIndex(static_cast<int>(defaults.classColumn));
  idBox_->setCurrentIndex(defaults.idColumn ? static_cast<int>(*defaults.idColumn) + 1 : 0);
  roleTable_->setRowCount(static_cast<int>(file_.columns.size()));
  for (std::size_t c = 0; c < file_.columns.size(); ++c) {
    const int row = static_cast<int>(c);
    roleTable_->setItem(row, 0, new QTableWidgetItem(headings[row]));
    auto* box = new QComboBox(roleTable_);
    box->setObjectName(QString("importRole%1").arg(row + 1));
    // The order of these items must match the order of Role, because the box's index is cast to
    // Role.
    box->addItems({"attribute", "category", "ignore", "row name", "class"});
    box->setCurrentIndex(
        static_cast<int>(defaultCategorical_[c] ? Role::Category : Role::Attribute));
    roleTable_->setCellWidget(row, 1, box);
    // Each box captures its own row, so roleChosen learns which column changed.
    connect(box, &QComboBox::currentIndexChanged, this, [this, row] { roleChosen(row); });
  }
  roleTable_->resizeColumnToContents(0);
  filling_ = false;
  // These run once with filling_ cleared, after every list exists, to fill the positive box and
  // mark the class and row-name rows.
  fillPositive();
  showIdAndClassRoles();
}

QComboBox* ImportDialog::roleBox(int column) const {
  return qobject_cast<QComboBox*>(roleTable_->cellWidget(column, 1));
}

std::vector<std::string> ImportDialog::missingTexts() const {
  std::vector<std::string> texts;
  // The empty text comes first when the check box is checked. For example, "?  NA" with the box
  // checked gives "", "?" and "NA"; splitting skips the empty piece between the two spaces.
  if (emptyMissing_->isChecked()) texts.emplace_back();
  for (const QString& t : missingBox_->text().split(' ', Qt::SkipEmptyParts)) {
    texts.push_back(toUtf8(t));
  }
  return texts;
}

namespace {
// The positive class box's item that asks for one model per class.
constexpr int kAllClassesRole = Qt::UserRole + 1;
}  // namespace

void ImportDialog::fillPositive() {
  // The current choice is saved by its data (the class text) and by its all-classes flag, so that
  // it can be chosen again after the rebuild.
  const QString before = positiveBox_->currentData().toString();
  const bool beforeAll = positiveBox_->currentData(kAllClassesRole).toBool();
  positiveBox_->clear();
  const int column = classBox_->currentIndex();
  // The index is -1 when the class box is empty, as after clear().
  if (column < 0) {
    updateOk();
    return;
  }
  const std::vector<std::string> classes =
      columnClasses(file_, static_cast<std::size_t>(column), missingTexts(), format_);
  // The lead item depends on the classes: a placeholder that keeps OK disabled, or "1 against 0"
  // followed by a flagged "all classes", or a flagged "all classes" alone when there are three or
  // more classes; otherwise there is no lead item. Every lead item has empty data, so options gets
  // an empty positive class from any of them.
  if (positiveClassNeeded(classes, format_)) {
    positiveBox_->addItem("(choose the positive class)", QString());
  } else if (classesReadByNumber(classes, format_)) {
    positiveBox_->addItem("1 against 0 (other classes on neither side)", QString());
    positiveBox_->addItem("all classes (one model per class)", QString());
    positiveBox_->setItemData(1, true, kAllClassesRole);
  } else if (classes.size() >= 3) {
    positiveBox_->addItem("all classes (one model per class)", QString());
    positiveBox_->setItemData(0, true, kAllClassesRole);
  }
  // The positive class of 0 and 1 is 1: offered first.
  std::vector<std::string> ordered(classes.rbegin(), classes.rend());
  // With three or more classes, the order from columnClasses is kept.
  if (classes.size() >= 3) ordered = classes;
  for (const std::string& c : ordered) positiveBox_->addItem(fromUtf8(c), fromUtf8(c));
  // A saved class is found by its text, and a saved "all classes" by its flag; anything else gives
  // index 0. For example, if "B" was chosen and is still a class after the missing texts change,
  // "B" stays chosen; if it is gone, the first item is chosen.
  const int kept = before.isEmpty() ? (beforeAll ? positiveBox_->findData(true, kAllClassesRole) : -1)
                                    : positiveBox_->findData(before);
  positiveBox_->setCurrentIndex(kept >= 0 ? kept : 0);
  updateOk();
}

void ImportDialog::showIdAndClassRoles() {
  // The row name and class columns show their roles; a column that was one of them and is no
  // longer goes back to its default.
  const int classColumn = classBox_->currentIndex();
  // The minus one undoes the "none" item, so "none" gives -1, which matches no row.
  const int idColumn = idBox_->currentIndex() - 1;
  // The flag is restored rather than cleared, so a caller that is already filling stays filling.
  // While it is set, the role boxes changed here do not call roleChosen back.
  const bool wasFilling = filling_;
  filling_ = true;
  for (int c = 0; c < roleTable_->rowCount(); ++c) {
    QComboBox* box = roleBox(c);
    const auto role = static_cast<Role>(box->currentIndex());
    if (c == classColumn) {
      box->setCurrentIndex(static_cast<int>(Role::Class));
    } else if (c == idColumn) {
      box->setCurrentIndex(static_cast<int>(Role::RowName));
    } else if (role == Role::Class || role == Role::RowName) {
      box->setCurrentIndex(static_cast<int>(
          defaultCategorical_[static_cast<std::size_t>(c)] ? Role::Category : Role::Attribute));
    }
  }
  filling_ = wasFilling;
}

void ImportDialog::roleChosen(int column) {
  // Changes made by showIdAndClassRoles or readWithSeparator are ignored.
  if (filling_) return;
  const auto role = static_cast<Role>(roleBox(column)->currentIndex());
  if (role == Role::Class) {
    classBox_->setCurrentIndex(column);  // fills the positive box and shows the roles
    // A class column cannot also be the row names, so the id box goes back to "none".
    if (idBox_->currentIndex() - 1 == column) idBox_->setCurrentIndex(0);
  } else if (role == Role::RowName) {
    if (classBox_->currentIndex() == column) {
      showIdAndClassRoles();  // the table needs a class column: choose another one first
      return;
    }
    // The id box's handler marks the new row-name column and returns the previous one to its
    // default.
    idBox_->setCurrentIndex(column + 1);
  } else if (classBox_->currentIndex() == column) {
    showIdAndClassRoles();  // as above
  } else if (idBox_->currentIndex() - 1 == column) {
    idBox_->setCurrentIndex(0);  // rows named by their line
  }
  // A QComboBox emits currentIndexChanged only when the index really changes. This call puts the
  // table right in every case, including when the box above already held this column.
  showIdAndClassRoles();
}

bool ImportDialog::acceptable() const {
  // The placeholder is recognised by its text at index 0, so this text must stay the same as the
  // one fillPositive adds.
  return !file_.columns.empty() && positiveBox_->count() > 0 &&
         !(positiveBox_->currentIndex() == 0 &&
           positiveBox_->itemText(0) == "(choose the positive class)");
}

void ImportDialog::updateOk() {
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(acceptable());
}

std::string ImportDialog::columnSpec(int column) const {
  // A column by its name, which the file holds once; an unnamed one by its number from 1.
  const std::string& name = file_.columns[static_cast<std::size_t>(column)];
  // For example, an unnamed third column is given as "3".
  return name.empty() ? std::to_string(column + 1) : name;
}

ReadingOptions ImportDialog::options() const {
  ReadingOptions options;
  // This is 0 when the separator is to be found.
  options.separator = static_cast<char>(separatorBox_->currentData().toInt());
  // After a read error only the separator is set.
  if (file_.columns.empty()) return options;
  options.classColumn = columnSpec(classBox_->currentIndex());
  // Index 0 ("none") and -1 (an empty box) both give "none".
  options.idColumn = idBox_->currentIndex() <= 0 ? std::string("none")
                                                 : columnSpec(idBox_->currentIndex() - 1);
  options.positive = toUtf8(positiveBox_->currentData().toString());
  options.allClasses = positiveBox_->currentData(kAllClassesRole).toBool();
  options.missing = missingTexts();
  // The missing list counts as given even when it is empty, as when the box is blank and the check
  // box is unchecked.
  options.missingGiven = true;
  // Only category and ignored columns are listed; attribute is what is left, and the row-name and
  // class columns are carried by idColumn and classColumn.
  for (int c = 0; c < roleTable_->rowCount(); ++c) {
    const auto role = static_cast<Role>(roleBox(c)->currentIndex());
    if (role == Role::Category) options.categorical.push_back(columnSpec(c));
    if (role == Role::Ignore) options.ignored.push_back(columnSpec(c));
  }
  return options;
}
