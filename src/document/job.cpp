#include "document/job.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/point_record_line.h"
#include "base/bytes.h"
#include "document/job_prompts.h"

namespace ostrel {

namespace {

const std::string kEmpty;

// A row's cells as the fields of a point.
RecordLineFields RowFields(const PointTable& table, int row) {
  return {table.Cell(kColName, row), table.Cell(kColCode, row), table.Cell(kColN, row),
          table.Cell(kColE, row), table.Cell(kColZ, row)};
}

void LoadLines(Job& job, JobMessages* prompts) {
  PointTable& table = job.Table;
  const int lines = static_cast<int>(job.JobLines.size());
  if (lines >= kStartRowCount - 1 && table.RowCount() != lines + 1) table.SetRowCount(lines + 1);

  const bool progress = lines > 1000;
  if (progress) {
    job.Panels[0] = kLoadingProgressText;
    if (prompts) prompts->ShowProgress(kLoadingProgressText);
  }
  for (int i = 0; i < lines; ++i) {
    const RecordLineFields fields = ReadRecordLineFields(job.JobLines[static_cast<std::size_t>(i)]);
    const int row = i + 1;
    table.SetCell(kColName, row, std::string(fields.name));
    table.SetCell(kColN, row, std::string(fields.n));
    table.SetCell(kColE, row, std::string(fields.e));
    table.SetCell(kColZ, row, std::string(fields.z));
    table.SetCell(kColCode, row, std::string(fields.code));
    if (progress && i % 100 == 0) {
      SetCurrentCell(job, table.currentCol, row);
      if (prompts) prompts->ProcessEvents();
    }
  }
  if (progress) {
    job.Panels[0].clear();
    if (prompts) prompts->ShowProgress("");
  }
}

void BuildLines(Job& job, JobMessages* prompts) {
  const PointTable& table = job.Table;
  job.JobLines.clear();
  const int last = std::min(kMaxPoints, table.RowCount() - 1);
  // Rows beyond the last row are blank and add nothing. Which rows are kept
  // and how is the rule of the points a job keeps (KeptPointRecordLine),
  // the same as for a file's lines.
  for (int row = 1; row <= last; ++row) {
    if (std::optional<std::string> line = KeptPointRecordLine(RowFields(table, row))) {
      job.JobLines.push_back(std::move(*line));
    }
    if (job.JobLines.size() == 1000) {
      job.Panels[0] = kRebuildingProgressText;
      if (prompts) {
        prompts->ShowProgress(kRebuildingProgressText);
        prompts->ProcessEvents();
      }
    }
  }
  job.Panels[0].clear();
  if (prompts) prompts->ShowProgress("");
}

}  // namespace

PointTable::PointTable() : rowCount_(kStartRowCount), rows_(kStartRowCount - 1) {}

void PointTable::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  rowCount_ = rows;
  rows_.resize(static_cast<std::size_t>(rows - 1));
  currentRow = std::clamp(currentRow, 1, std::max(1, rows - 1));
}

const std::string& PointTable::Cell(int col, int row) const {
  if (col < 0 || col >= kColumnCount || row < 1 || row >= rowCount_) return kEmpty;
  return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
}

void PointTable::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= kColumnCount || row < 1 || row >= rowCount_) return;
  rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)] = std::move(text);
}

bool PointTable::IsFilledRow(int row) const { return IsFilledPoint(RowFields(*this, row)); }

void PointTable::ClearDataRows() {
  for (auto& row : rows_) {
    for (auto& cell : row) cell.clear();
  }
}

void PointTable::ClearRow(int row) {
  if (row < 1 || row >= rowCount_) return;
  for (auto& cell : rows_[static_cast<std::size_t>(row - 1)]) cell.clear();
}

void LoadLinesIntoTable(Job& job) { LoadLines(job, nullptr); }
void LoadLinesIntoTable(Job& job, JobMessages& prompts) { LoadLines(job, &prompts); }

void BuildLinesFromTable(Job& job) { BuildLines(job, nullptr); }
void BuildLinesFromTable(Job& job, JobMessages& prompts) { BuildLines(job, &prompts); }

std::vector<std::string> LinesPastPointLimit(const Job& job) {
  const PointTable& table = job.Table;
  std::vector<std::string> lines;
  for (int row = kMaxPoints + 1; row < table.RowCount(); ++row) {
    if (std::optional<std::string> line = KeptPointRecordLine(RowFields(table, row))) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

void ClearTable(Job& job) { job.Table.ClearDataRows(); }

void ClearCurrentRow(Job& job) { job.Table.ClearRow(job.Table.currentRow); }

int CountFilledRows(const PointTable& table) {
  const int last = std::min(kMaxPoints, table.RowCount() - 1);
  int count = 0;
  for (int row = 1; row <= last; ++row) {
    if (table.IsFilledRow(row)) ++count;
  }
  return count;
}

bool RecountOnIdle(Job& job) {
  if (!job.RecountPending || job.Table.currentRow == job.LastCountedRow) return false;
  job.LastCountedRow = job.Table.currentRow;
  job.Panels[1] = kTotalLabel + std::to_string(CountFilledRows(job.Table));
  job.RecountPending = false;
  return true;
}

void ShowPointView(Job& job) { job.PointViewShown = true; }

void ShowMeasurementView(Job& job) {
  ClearTable(job);
  job.PointViewShown = false;
}

void SetCurrentCell(Job& job, int col, int row) {
  PointTable& table = job.Table;
  table.currentCol = std::clamp(col, 0, kColumnCount - 1);
  table.currentRow = std::clamp(row, 1, std::max(1, table.RowCount() - 1));
  job.Panels[2] = kCurrentRowLabel + std::to_string(table.currentRow);
}

}  // namespace ostrel
