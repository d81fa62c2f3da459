#pragma once
// One step of the window's undo history: a change of the point table. Typing
// into one cell is one step until the cell is left; a paste is a step of its
// own, and so is the check of a cell being left.
#include <QUndoCommand>
#include <functional>

#include "document/table_history.h"

namespace ostrel {

class TableUndoCommand : public QUndoCommand {
 public:
  // `apply` puts the change into the job (forward: redo) and shows it.
  // `typingSession` > 0 marks a typed change that later typing in the same
  // cell and session joins; 0 for every other change.
  using Apply = std::function<void(const TableChange& change, bool forward)>;
  TableUndoCommand(TableChange change, Apply apply, int typingSession);

  // The change is already in the job when the command is pushed.
  void redo() override;
  void undo() override;
  int id() const override { return typingSession_ > 0 ? 1 : -1; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  TableChange change_;
  Apply apply_;
  int typingSession_;
  bool done_ = true;
};

}  // namespace ostrel
