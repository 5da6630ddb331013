/*
 * Holds rows already scored and derives each row's forecast and verdict on every call to data from
 * its score and undecidedAs_, so setUndecidedAs changes forecasts and results without any scoring
 * again. WrongOnlyFilter sits over a RowsTableModel, sorts by its kSortRole and keeps rows by
 * asking the model's isWrong for the source row.
 */
#include "RowsTable.h"

#include <QColor>

#include "QtText.h"

// The rows are moved in, not copied; a reset tells views every row may have changed.
void RowsTableModel::setRows(std::vector<ScoredRow> rows, std::int32_t undecidedAs,
                             const NumberFormat& format) {
  beginResetModel();
  rows_ = std::move(rows);
  undecidedAs_ = undecidedAs;
  format_ = format;
  endResetModel();
}

void RowsTableModel::setForecastNames(const ForecastNames& names) {
  beginResetModel();
  names_ = names;
  endResetModel();
}

// Forecasts of score 0 and their verdicts follow this rule, so the whole model is reset.
void RowsTableModel::setUndecidedAs(std::int32_t undecidedAs) {
  beginResetModel();
  undecidedAs_ = undecidedAs;
  endResetModel();
}

bool RowsTableModel::isWrong(int row) const {
  return rowVerdict(rows_[static_cast<std::size_t>(row)], undecidedAs_) == RowVerdict::Wrong;
}

int RowsTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant RowsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const ScoredRow& row = rows_[static_cast<std::size_t>(index.row())];
  // Gives the row's number in rows_, so a view behind the sorting and filtering proxy can find the
  // scored row it shows.
  if (role == kRowRole) return index.row();
  const std::int32_t forecast = forecastClass(row.score, undecidedAs_);
  const RowVerdict verdict = rowVerdict(row, undecidedAs_);
  // The sort role gives the displayed text in every column but Score, which gives the number, so
  // 10 sorts after 9 and not before it.
  if (role == Qt::DisplayRole || role == kSortRole) {
    switch (index.column()) {
      case Name:
        return fromUtf8(row.name);
      case Class:
        return fromUtf8(row.classField);
      case Forecast:
        // A forecast name carried by the row wins over the names derived from the score.
        if (!row.forecastName.empty()) return fromUtf8(row.forecastName);
        if (forecast == kOtherClass) return QString("undecided");
        return fromUtf8(forecast == 1 ? names_.positive : names_.negative) +
               (row.score == 0 ? " (rule)" : "");
      case Score:
        if (role == kSortRole) return row.score;
        return fromUtf8(readableNumber(row.score, format_));
      case Result:
        return verdict == RowVerdict::Right   ? QString("right")
               : verdict == RowVerdict::Wrong ? QString("wrong")
                                              : QString("not judged");
      default:
        return {};
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == Score) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::ForegroundRole && index.column() == Result && verdict == RowVerdict::Wrong) {
    // Only a wrong result is coloured, in red.
    return QColor(180, 30, 30);
  }
  return {};
}

QVariant RowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const kCaptions[] = {"Name", "Class", "Forecast", "Score", "Result"};
  return section >= 0 && section < ColumnCount ? QString(kCaptions[section]) : QVariant();
}

void WrongOnlyFilter::setWrongOnly(bool wrongOnly) {
  wrongOnly_ = wrongOnly;
  // Makes the proxy run filterAcceptsRow again over every row.
  invalidateRowsFilter();
}

bool WrongOnlyFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  if (!wrongOnly_) return true;
  // The cast holds only while the source model is a RowsTableModel.
  return static_cast<const RowsTableModel*>(sourceModel())->isWrong(sourceRow);
}
