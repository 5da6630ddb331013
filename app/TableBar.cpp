/*
 * Builds the bar naming the training and test tables. Each test box item carries its Test value as
 * data, and test() and choose() go by that data, not by the item's place. The File item appears
 * only once showTestFile names a file. Choosing a test, or changing the held-out share, emits
 * testChanged; the checkable fold button emits foldToggled with the opposite of its checked state.
 */
#include "TableBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TableBar::TableBar(QWidget* parent) : QWidget(parent) {
  setObjectName("tableBar");
  trainingLabel_ = new QLabel(this);
  trainingLabel_->setObjectName("trainingLabel");
  trainingLabel_->setToolTip(
      "The training table: the data box. Build Model, Cross-validate and Tune read it (without "
      "the rows held out, when a share of them is the test table).");
  testBox_ = new QComboBox(this);
  testBox_->setObjectName("testTableBox");
  // Items carry the Test value as data, so choose and test still work once a File item is added.
  testBox_->addItem("the training table itself", static_cast<int>(Test::TrainingTable));
  testBox_->addItem("a share of the training table held out", static_cast<int>(Test::Split));
  testBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  testBox_->setToolTip("The table Apply Model scores and judges.");
  splitBox_ = new QSpinBox(this);
  splitBox_->setObjectName("splitBox");
  // From 1 to 99 percent, so a split always leaves rows both to test and to learn from.
  splitBox_->setRange(1, 99);
  splitBox_->setValue(30);
  splitBox_->setSuffix(" %");
  splitBox_->setToolTip(
      "The share of the training table's rows held out for the test, chosen at random by the "
      "Evaluation tab's seed; the model learns from the rest.");
  // Shown only while the test is Split.
  splitBox_->setVisible(false);
  openTestButton_ = new QPushButton("Open Test Table...", this);
  openTestButton_->setObjectName("openTestButton");
  // Not made the button that Enter presses.
  openTestButton_->setAutoDefault(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  layout->addWidget(new QLabel("Training table:", this));
  layout->addWidget(trainingLabel_);
  layout->addSpacing(16);
  auto* testLabel = new QLabel("Test table:", this);
  testLabel->setBuddy(testBox_);
  layout->addWidget(testLabel);
  layout->addWidget(testBox_);
  layout->addWidget(splitBox_);
  layout->addWidget(openTestButton_);
  layout->addStretch(1);
  foldButton_ = new QPushButton("Hide Data and Parameters", this);
  foldButton_->setObjectName("foldButton");
  foldButton_->setCheckable(true);
  foldButton_->setAutoDefault(false);
  foldButton_->setToolTip(
      "Folds the data box and the parameters away, so that the results get "
      "the window's height (Ctrl+Shift+H); click again to show them.");
  foldButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
  layout->addWidget(foldButton_);
  // Checked means folded, so the signal's shown is the opposite: a check emits false.
  connect(foldButton_, &QPushButton::toggled, this, [this](bool folded) {
    foldButton_->setText(folded ? "Show Data and Parameters" : "Hide Data and Parameters");
    emit foldToggled(!folded);
  });
  QFont bold = trainingLabel_->font();
  bold.setBold(true);
  trainingLabel_->setFont(bold);
  connect(openTestButton_, &QPushButton::clicked, this, &TableBar::openTestClicked);
  connect(testBox_, &QComboBox::currentIndexChanged, this, [this] {
    // The percentage box shows only for a split, and any choice counts as a test change.
    splitBox_->setVisible(test() == Test::Split);
    emit testChanged();
  });
  // A new share of rows held out also changes the test table.
  connect(splitBox_, &QSpinBox::valueChanged, this, &TableBar::testChanged);
}

TableBar::Test TableBar::test() const {
  // Reads the Test value stored with the chosen item.
  return static_cast<Test>(testBox_->currentData().toInt());
}

int TableBar::splitPercent() const {
  return splitBox_->value();
}

void TableBar::showTraining(const QString& name) {
  trainingLabel_->setText(name);
}

void TableBar::showTestFile(const QString& name) {
  // At most one File item: a later file renames and chooses it rather than adding another.
  const int file = testBox_->findData(static_cast<int>(Test::File));
  if (file >= 0) {
    testBox_->setItemText(file, name);
    testBox_->setCurrentIndex(file);
  } else {
    testBox_->addItem(name, static_cast<int>(Test::File));
    testBox_->setCurrentIndex(testBox_->count() - 1);
  }
}

void TableBar::choose(Test test) {
  const int index = testBox_->findData(static_cast<int>(test));
  // A Test with no item, such as File before any file is named, leaves the choice as it is.
  if (index >= 0) testBox_->setCurrentIndex(index);
}
