#include "app/table_undo.h"

namespace ostrel {

TableUndoCommand::TableUndoCommand(TableChange change, Apply apply, int typingSession)
    : change_(std::move(change)), apply_(std::move(apply)), typingSession_(typingSession) {}

void TableUndoCommand::redo() {
  if (done_) return;  // pushed after the fact
  apply_(change_, true);
  done_ = true;
}

void TableUndoCommand::undo() {
  apply_(change_, false);
  done_ = false;
}

bool TableUndoCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const TableUndoCommand*>(other);
  if (next == nullptr || next->typingSession_ != typingSession_ || typingSession_ <= 0) return false;
  const CellChange& mine = change_.Cells().front();
  const CellChange& theirs = next->change_.Cells().front();
  if (mine.col != theirs.col || mine.row != theirs.row) return false;
  change_.MergeCell(next->change_);
  // Typed away again: nothing left to take back.
  if (change_.Empty()) setObsolete(true);
  return true;
}

}  // namespace ostrel
