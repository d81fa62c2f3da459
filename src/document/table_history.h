#pragma once
// Changes of the point table as values that can be taken back and done
// again: the cells that changed (with JobLines, the row count and the current
// cell where a command changed them). The window keeps them in its undo
// history; nothing here needs a window.
#include <string>
#include <vector>

#include "document/job.h"
#include "document/table_editing.h"

namespace ostrel {

// The table and JobLines as they were before a command.
struct TableSnapshot {
  PointTable table;
  std::vector<std::string> lines;
};
TableSnapshot TakeTableSnapshot(const Job& job);

struct CellChange {
  int col = 0;
  int row = 1;
  std::string before;
  std::string after;
};

class TableChange {
 public:
  // What a command changed, from the snapshot before it to the job now.
  static TableChange Between(const TableSnapshot& before, const Job& after);
  // One cell's text.
  static TableChange OfCell(int col, int row, std::string before, std::string after);

  bool Empty() const;
  // Whether the change is one cell's text (typing, paste, the check of a
  // cell being left), and which.
  bool IsSingleCell() const { return single_; }
  const std::vector<CellChange>& Cells() const { return cells_; }
  // Takes the later text of `next` (a change of the same cell) into this one.
  void MergeCell(const TableChange& next);

  // Puts the job's table back as it was before, or as it was after. The
  // current cell goes where it was (for one cell: to that cell); the point
  // total is recounted and the recount asked for.
  void Undo(Job& job) const;
  void Redo(Job& job) const;

 private:
  void Apply(Job& job, bool forward) const;

  bool single_ = false;
  int rowsBefore_ = 0;
  int rowsAfter_ = 0;
  std::vector<CellChange> cells_;
  bool linesChanged_ = false;
  std::vector<std::string> linesBefore_;
  std::vector<std::string> linesAfter_;
  CellPos currentBefore_;
  CellPos currentAfter_;
};

// How many bytes a text change put in at one place: typing puts in one, a
// paste (or a drop) usually more.
std::size_t InsertedLength(const std::string& before, const std::string& after);

}  // namespace ostrel
