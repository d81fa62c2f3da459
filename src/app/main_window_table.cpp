// The main window's table rules: the check before the current cell moves,
// Enter's walk through the row, and the characters each column takes.
#include <QKeyEvent>
#include <QUndoStack>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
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
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    MarkTableKeyDown(job_);
    ShowModifiedMarker();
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
  ShowModifiedMarker();
  pointTable_->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
  pointTable_->OpenEditor();
  return true;
}

bool MainWindow::TypedCharacterRefused(QKeyEvent* event) {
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

}  // namespace ostrel
