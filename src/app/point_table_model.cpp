#include "app/point_table_model.h"

#include "app/gbk_text.h"

namespace ostrel {

PointTableModel::PointTableModel(PointTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), rows_(table.RowCount() - 1) {}

int PointTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return FromGbk(table_.Cell(index.column(), DataRow(index)));
  return {};
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kColumnHeaders[static_cast<std::size_t>(section)]);
  }
  return section + 1;
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool PointTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // A cell is one field of a record line: tabs and line breaks (text of
  // several cells dropped or pasted into the editor) become spaces.
  QString text = value.toString();
  for (QChar& c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  }
  const int row = DataRow(index);
  if (text == FromGbk(table_.Cell(index.column(), row))) return true;
  const std::string before = table_.Cell(index.column(), row);
  table_.SetCell(index.column(), row, ToGbk(text));
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  emit cellEdited(index.column(), row);
  if (cellTextChanged) cellTextChanged(index.column(), row, before);
  return true;
}

void PointTableModel::Refresh() {
  if (table_.RowCount() - 1 != rows_) {
    RefreshShape();
    return;
  }
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
}

void PointTableModel::RefreshShape() {
  if (table_.RowCount() - 1 == rows_) return;
  beginResetModel();
  rows_ = table_.RowCount() - 1;
  endResetModel();
}

void PointTableModel::CellChanged(int col, int row) {
  if (row < 1 || row > rows_ || col < 0 || col >= kColumnCount) return;
  const QModelIndex cell = index(row - 1, col);
  emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace ostrel
