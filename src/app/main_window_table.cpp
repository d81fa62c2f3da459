// The main window's table rules: the check before the current cell moves,
// Enter's walk through the row, and the characters each column takes.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUndoStack>
#include <algorithm>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
#include "document/job_commands.h"
#include "document/table_editing.h"

namespace ostrel {

// ---- the table's rules ------------------------------------------------------------------

bool MainWindow::LeaveCell(int col, int row) {
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  const bool moved = MoveCurrentCell(job_, Prompts(), col, row);
  model_->CellChanged(leftCol, leftRow);
  PushCellChange(leftCol, leftRow, left, false);
  ShowStatus();
  return moved;
}

void MainWindow::CellEntered(int col, int row) {
  // Moves the view makes on its own (the first focus after a reset) have no
  // cell being left; the job follows them.
  if (job_.Table.currentCol != col || job_.Table.currentRow != row) SetCurrentCell(job_, col, row);
  ++typingSession_;  // typing in the new cell is a step of its own
  ShowStatus();
}

bool MainWindow::TableKeyPressed(QKeyEvent* event) {
  // Undo and redo keys while their command cannot run: not the cell
  // editor's own undo, and no change of the job.
  if (IsHistoryShortcut(event)) return true;
  if (event->matches(QKeySequence::Copy) && CopySelectedBlock()) return true;
  if (event->matches(QKeySequence::Paste)) {
    // Text of several cells (a spreadsheet's rows and columns) fills cells;
    // plain text is the editor's to paste.
    const QString text = QApplication::clipboard()->text();
    if (text.contains(QRegularExpression(QStringLiteral("[\\t\\r\\n]")))) {
      PasteBlock(text);
      return true;
    }
    return false;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    // A key is no change of the job by itself; what it does to a cell's
    // text reaches the history, and that marks the job. The point total is
    // recounted once the user has moved on.
    job_.RecountPending = true;
    return false;
  }
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  // The walk may leave two cells: this one, and column 0 of the row.
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  const std::string first = job_.Table.Cell(kColName, leftRow);
  pointTable_->DropEditor();
  TableKeyDown(job_, Prompts(), kKeyEnter);
  model_->CellChanged(leftCol, leftRow);
  model_->CellChanged(kColName, leftRow);
  const bool both = leftCol != kColName && job_.Table.Cell(leftCol, leftRow) != left &&
                    job_.Table.Cell(kColName, leftRow) != first;
  if (both) undoStack_->beginMacro(QString());
  PushCellChange(leftCol, leftRow, left, false);
  if (leftCol != kColName) PushCellChange(kColName, leftRow, first, false);
  if (both) undoStack_->endMacro();
  MarkFromHistory();
  pointTable_->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
  pointTable_->OpenEditor();
  return true;
}

bool MainWindow::TypedCharacterRefused(QKeyEvent* event) {
  // Keys held with Alt are the menus' and the system's, never text.
  if (event->modifiers() & Qt::AltModifier) return !event->text().isEmpty();
  // Keys held with Ctrl are the clipboard and command keys: control
  // characters, which every column takes.
  if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const int col = pointTable_->CurrentCol();
  for (const char byte : ToGbk(text)) {
    if (!KeyPressAccepted(col, static_cast<unsigned char>(byte))) return true;
  }
  return false;
}

void MainWindow::CellEditorOpened(int col, int row) {
  editCol_ = col;
  editRow_ = row;
  editOrigin_ = job_.Table.Cell(col, row);
  editOriginIndex_ = undoStack_->index();
}

void MainWindow::CancelCellEdit() {
  QLineEdit* editor = pointTable_->Editor();
  if (editor == nullptr || editCol_ != job_.Table.currentCol || editRow_ != job_.Table.currentRow) return;
  // Every step since the editor opened is typing in this cell (any other
  // command closes the editor and opens a new one).
  if (undoStack_->index() > editOriginIndex_) undoStack_->setIndex(editOriginIndex_);
  if (job_.Table.Cell(editCol_, editRow_) != editOrigin_) {
    job_.Table.SetCell(editCol_, editRow_, editOrigin_);
    model_->CellChanged(editCol_, editRow_);
  }
  editor->setText(FromGbk(editOrigin_));
  editor->selectAll();
  ++typingSession_;
  MarkFromHistory();
  ShowStatus();
}

std::pair<int, int> MainWindow::SelectedRows() const {
  int first = job_.Table.currentRow;
  int last = first;
  for (const QModelIndex& index : pointTable_->selectionModel()->selectedIndexes()) {
    first = std::min(first, index.row() + 1);
    last = std::max(last, index.row() + 1);
  }
  return {first, last};
}

bool MainWindow::CopySelectedBlock() {
  const QModelIndexList cells = pointTable_->selectionModel()->selectedIndexes();
  if (cells.size() < 2) return false;
  int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
  for (const QModelIndex& index : cells) {
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
  }
  // Rows of tab-separated cells in the table's column order, each ended by
  // a line break: what a spreadsheet pastes as rows and columns.
  QString text;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) text += QLatin1Char('\t');
      text += FromGbk(job_.Table.Cell(col, row + 1));
    }
    text += QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text);
  return true;
}

namespace {

// A column's header without its padding: "点号", "N" ...
std::string ColumnName(int col) {
  std::string name;
  for (const char c : std::string(kColumnHeaders[static_cast<std::size_t>(col)]))
    if (c != ' ') name += c;
  return name;
}

}  // namespace

void MainWindow::PasteBlock(const QString& text) {
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  const int startCol = job_.Table.currentCol;
  const int startRow = job_.Table.currentRow;
  const int rows = job_.Table.RowCount();
  std::vector<std::string> refused;
  struct Fill {
    int col, row;
    std::string value;
  };
  std::vector<Fill> fills;
  for (int r = 0; r < lines.size(); ++r) {
    const int row = startRow + r;
    if (row >= rows) break;
    const QStringList values = lines[r].split(QLatin1Char('\t'));
    for (int c = 0; c < values.size(); ++c) {
      const int col = startCol + c;
      if (col >= kColumnCount) break;
      // Each value as if typed into the cell and the cell then left.
      std::string value = ToGbk(values[c]);
      bool accepted = std::all_of(value.begin(), value.end(), [col](char byte) {
        return KeyPressAccepted(col, static_cast<unsigned char>(byte)) &&
               static_cast<unsigned char>(byte) >= 32;
      });
      if (accepted) {
        const LeaveCheck check = CheckCellBeingLeft(col, value);
        accepted = check.allow;
        if (check.rewrite) value = check.text;
      }
      if (!accepted) {
        refused.push_back("第 " + std::to_string(row) + " 行 " + ColumnName(col));
      } else if (job_.Table.Cell(col, row) != value) {
        fills.push_back({col, row, std::move(value)});
      }
    }
  }
  RunCommand([&] {
    if (!fills.empty()) {
      // The whole paste is one step of the history.
      undoStack_->beginMacro(QString());
      for (const Fill& fill : fills) {
        const std::string before = job_.Table.Cell(fill.col, fill.row);
        job_.Table.SetCell(fill.col, fill.row, fill.value);
        model_->CellChanged(fill.col, fill.row);
        PushCellChange(fill.col, fill.row, before, false);
      }
      undoStack_->endMacro();
      job_.RecountPending = true;
      ++typingSession_;
    }
    if (!refused.empty()) {
      std::string list;
      for (const std::string& cell : refused) list += (list.empty() ? "" : "、") + cell;
      Prompts().ShowMessage("下列单元格的值不合格，未粘贴：\n" + list, kInfoCaption,
                            MessageIcon::Information);
    }
  });
  MarkFromHistory();
}

}  // namespace ostrel
