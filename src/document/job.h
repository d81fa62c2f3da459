#pragma once
// The job: everything the main window holds for the open job, as one value.
// The window shows it; every rule about it is a plain function below, so it
// can be exercised without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rawdata/RawDecoderSettings.h"

namespace ostrel {

inline constexpr int kMaxPoints = 15999;
inline constexpr int kStartRowCount = 3001;  // header row + 3000 data rows

// Table columns, in the table's order (which differs from the record line's).
enum Column : int { kColName = 0, kColN = 1, kColE = 2, kColZ = 3, kColCode = 4 };
inline constexpr int kColumnCount = 5;

// The point table: text cells (GBK), row 0 is the header row.
class PointTable {
 public:
  PointTable();
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  // A cell beyond the last row reads as empty.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  bool IsFilledRow(int row) const;
  void ClearDataRows();
  void ClearRow(int row);

  int currentRow = 1;
  int currentCol = 0;

 private:
  int rowCount_;
  std::vector<std::array<std::string, kColumnCount>> rows_;  // index = row - 1
};

enum class TransferDirection : int { Receive = 0, Send = 1 };

struct Job {
  std::vector<std::string> JobLines;  // GBK
  bool Modified = false;
  PointTable Table;
  std::string JobFileName;  // native path
  std::string JobTitle = "Job1";  // display text (UTF-8)
  std::int32_t JobNumber = 1;
  bool Untitled = true;
  bool PointMode = true;
  bool HasRawData = false;
  std::string RawStream;  // raw measurement blocks back to back
  TransferDirection Direction = TransferDirection::Receive;
  bool RecountPending = true;
  int LastCountedRow = 1;
  // Program-wide: lives with the window's job for the whole run and is never
  // reset by New, Open or a transfer.
  RawDecoderSettings RawSettings;

  // What the window shows, kept here so every command's effect on it can
  // be checked without a window. Display texts (UTF-8).
  std::string Caption = "Job1--全站仪坐标记录文件";
  bool PointViewShown = true;
  std::array<std::string, 3> Panels{"", "总数:", "当前行:"};
  std::string SimpleStatusText;  // the status bar in the measurement view
};

}  // namespace ostrel
