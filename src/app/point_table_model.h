#pragma once
// The point table as a Qt model: a thin view of the job's PointTable. Cells
// are GBK bytes in the job and QStrings here; the header row of the job's
// table is the model's horizontal header, data row r is model row r - 1.
#include <QAbstractTableModel>
#include <functional>
#include <string>

#include "document/job.h"

namespace ostrel {

class PointTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  PointTableModel(PointTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Text typed or pasted by the user, encoded to GBK. A text equal to what
  // the cell already shows changes nothing, so bytes that have no GBK
  // character (and display as a replacement) survive an untouched edit.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // After the job's table was changed behind the model's back: a new row
  // count resets the model, otherwise every cell is reported changed.
  void Refresh();
  // Only reports a new row count (when there is one).
  void RefreshShape();
  void CellChanged(int col, int row);

  static int DataRow(const QModelIndex& index) { return index.row() + 1; }

  // Told after setData changed a cell, with the cell's text before.
  std::function<void(int col, int row, const std::string& before)> cellTextChanged;

 signals:
  // The user changed a cell's text through the view: typed, pasted, dropped
  // or pasted with the middle button (data row from 1).
  void cellEdited(int col, int row);

 private:
  PointTable& table_;
  int rows_;  // data rows the views were last told about
};

}  // namespace ostrel
