#include "document/table_history.h"

#include <algorithm>

namespace ostrel {

TableSnapshot TakeTableSnapshot(const Job& job) { return TableSnapshot{job.Table, job.JobLines}; }

TableChange TableChange::Between(const TableSnapshot& before, const Job& after) {
  TableChange change;
  change.rowsBefore_ = before.table.RowCount();
  change.rowsAfter_ = after.Table.RowCount();
  const int rows = std::max(change.rowsBefore_, change.rowsAfter_);
  for (int row = 1; row < rows; ++row) {
    for (int col = 0; col < kColumnCount; ++col) {
      const std::string& was = before.table.Cell(col, row);
      const std::string& is = after.Table.Cell(col, row);
      if (was != is) change.cells_.push_back({col, row, was, is});
    }
  }
  if (before.lines != after.JobLines) {
    change.linesChanged_ = true;
    change.linesBefore_ = before.lines;
    change.linesAfter_ = after.JobLines;
  }
  change.currentBefore_ = {before.table.currentCol, before.table.currentRow};
  change.currentAfter_ = {after.Table.currentCol, after.Table.currentRow};
  return change;
}

TableChange TableChange::OfCell(int col, int row, std::string before, std::string after) {
  TableChange change;
  change.single_ = true;
  change.cells_.push_back({col, row, std::move(before), std::move(after)});
  change.currentBefore_ = change.currentAfter_ = {col, row};
  return change;
}

bool TableChange::Empty() const {
  if (rowsBefore_ != rowsAfter_ || linesChanged_) return false;
  return std::all_of(cells_.begin(), cells_.end(),
                     [](const CellChange& c) { return c.before == c.after; });
}

void TableChange::MergeCell(const TableChange& next) {
  if (cells_.empty() || next.cells_.empty()) return;
  cells_.front().after = next.cells_.front().after;
}

void TableChange::Undo(Job& job) const { Apply(job, false); }
void TableChange::Redo(Job& job) const { Apply(job, true); }

void TableChange::Apply(Job& job, bool forward) const {
  if (!single_) job.Table.SetRowCount(forward ? rowsAfter_ : rowsBefore_);
  for (const CellChange& cell : cells_) job.Table.SetCell(cell.col, cell.row, forward ? cell.after : cell.before);
  if (linesChanged_) job.JobLines = forward ? linesAfter_ : linesBefore_;
  const CellPos& current = forward ? currentAfter_ : currentBefore_;
  SetCurrentCell(job, current.col, current.row);
  job.RecountPending = true;
  if (!single_) job.Panels[1] = kTotalLabel + std::to_string(CountFilledRows(job.Table));
}

std::size_t InsertedLength(const std::string& before, const std::string& after) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return after.size() - prefix - suffix;
}

}  // namespace ostrel
