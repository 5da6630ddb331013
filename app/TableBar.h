// The bar above the tabs that names the two tables: the training table (the data box), which
// Build Model, Cross-validate and Tune read, and the test table that Apply Model scores: the
// training table itself, a share of its rows held out, or a file of its own.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TableBar : public QWidget {
  Q_OBJECT

 public:
  enum class Test { TrainingTable, Split, File };

  explicit TableBar(QWidget* parent);

  Test test() const;
  // The share of the training table's rows held out, in %, when the test is Split.
  int splitPercent() const;
  // Names the training table ("iris.csv", or "the data box").
  void showTraining(const QString& name);
  // Offers the test file and chooses it.
  void showTestFile(const QString& name);
  // Chooses the test table.
  void choose(Test test);
  // The button that folds the data box and the parameters away, to give the results the room.
  QPushButton* foldButton() const { return foldButton_; }

 signals:
  void openTestClicked();
  void testChanged();
  // The data box and the parameters are to show (true) or to fold away.
  void foldToggled(bool shown);

 private:
  QLabel* trainingLabel_;
  QComboBox* testBox_;
  QSpinBox* splitBox_;
  QPushButton* openTestButton_;
  QPushButton* foldButton_;
};
