#pragma once
// PointGridView: the point table view. A QTableView over PointTableModel with
// the cell editor always open in the current cell, and one gate in front of
// every move of the current cell (mouse, keys, Enter, commands), so the
// window can check the cell being left and refuse the move.
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <functional>

class QDropEvent;
class QLineEdit;

namespace ostrel {

class PointGridView;

// The editor of a cell: a plain line edit (no input method, so no Chinese
// can be typed) whose every change goes straight into the table, as a grid
// cell's editor does; its keys pass through the window's table rules first.
class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CellDelegate(PointGridView* view);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  PointGridView* view_;
};

class GatedSelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  GatedSelectionModel(QAbstractItemModel* model, PointGridView* view);
  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

 private:
  PointGridView* view_;
};

class PointGridView : public QTableView {
  Q_OBJECT

 public:
  explicit PointGridView(QWidget* parent = nullptr);
  // Installs the model with the gated selection model.
  void SetPointModel(QAbstractItemModel* model);

  // The window's table rules. Columns 0-4, data rows from 1.
  // selectCell: the current cell is about to move to (col, row); false
  // refuses the move. cellMoved: the current cell has moved.
  std::function<bool(int col, int row)> selectCell;
  std::function<void(int col, int row)> cellMoved;
  // keyDown: a key went down in the table; true when the key was used up
  // (Enter). keyPressRefused: whether the typed character is dropped.
  std::function<bool(QKeyEvent* event)> keyDown;
  std::function<bool(QKeyEvent* event)> keyPressRefused;
  // Keys that belong to the window's menu commands even while a cell is
  // being edited (so Ctrl+X leaves the program, as its menu item says).
  std::function<bool(const QKeyEvent* event)> isCommandShortcut;
  // A file dragged over or dropped on the cell editor: whether it is one for
  // the window (a job file to open) rather than text for the cell. Called
  // with drag-enter, drag-move and drop events.
  std::function<bool(QDropEvent* event)> fileDrop;
  // Escape in the cell editor; the editor opened in (col, row).
  std::function<void()> editCancelled;
  std::function<void(int col, int row)> editorOpened;

  // The columns' widths at the window's start size. A wider table shares
  // the extra width out among the columns in the same proportions; a
  // narrower one keeps these widths and scrolls.
  void SetBaseColumnWidths(const std::array<int, 5>& widths);

  // Moves the view's current cell where the job already put it; no gate.
  void ShowCurrentCell(int col, int row);
  // Closes the cell editor without writing its text back: the job's table
  // already holds every change typed into it.
  void DropEditor();
  // Opens the editor in the current cell (when the table is shown).
  void OpenEditor();
  QLineEdit* Editor() const;
  // Gives the input focus to the current cell's editor.
  void FocusCell();
  // A grid has no type-ahead search: typed text belongs in the cell.
  void keyboardSearch(const QString&) override {}

  // While a command runs the editor stays closed: the job's table is
  // changing under it.
  void SuspendEditing(bool suspend) { editingSuspended_ = suspend; }

  int CurrentCol() const;
  int CurrentRow() const;  // data row, from 1

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;

 private:
  friend class CellDelegate;
  friend class GatedSelectionModel;
  bool AllowMove(const QModelIndex& to);
  // A key in the editor that moves between cells rather than in the text.
  bool IsCellNavigation(const QKeyEvent* event) const;
  void NavigateFromEditor(QKeyEvent* event);
  void EditorCreated(QLineEdit* editor);
  void FitColumns();
  // Scrolled sideways to its end, a table view lines its last column up
  // with the right edge and cuts the column at the left: next to the row
  // numbers the rest of a name reads as part of the number ("P176" in row
  // 177 as "17776"). The columns start whole at the left instead.
  void KeepWholeColumnAtLeft();

  bool bypassGate_ = false;
  // Above zero while the editor is being closed or a move is being checked:
  // the focus coming back to the table must not reopen it then.
  int holdEditor_ = 0;
  bool editingSuspended_ = false;
  QPointer<QLineEdit> editor_;
  std::array<int, 5> baseWidths_{};
};

}  // namespace ostrel
