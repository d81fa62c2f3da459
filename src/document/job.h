#pragma once
// The job: everything the main window holds for the open job, as one value.
// The window shows it; every rule about it is a plain function below, so it
// can be exercised without a window.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

class JobMessages;
class ReceiveJournal;

inline constexpr int kStartRowCount = 3001;  // header row + 3000 data rows

// The point field each table column shows, left to right (the record line
// keeps the fields in another order).
inline constexpr int kColumnCount = kPointFieldCount;
inline constexpr std::array<PointField, kColumnCount> kColumnFields{kFieldName, kFieldN, kFieldE,
                                                                    kFieldZ, kFieldCode};
// The table column that shows `field`.
constexpr int ColumnOf(PointField field) {
  for (int col = 0; col < kColumnCount; ++col) {
    if (kColumnFields[static_cast<std::size_t>(col)] == field) return col;
  }
  return -1;
}
inline constexpr int kColName = ColumnOf(kFieldName);
inline constexpr int kColN = ColumnOf(kFieldN);
inline constexpr int kColE = ColumnOf(kFieldE);
inline constexpr int kColZ = ColumnOf(kFieldZ);
inline constexpr int kColCode = ColumnOf(kFieldCode);

// Header texts (row 0) and column widths in pixels, by table column.
// Display texts (UTF-8).
inline constexpr std::array<const char*, kColumnCount> kColumnHeaders{
    "  点    号", "      N", "      E", "      Z", "  特 征 码"};
inline constexpr std::array<int, kColumnCount> kColumnWidths{96, 110, 110, 110, 96};

// The point table: text cells (GBK), row 0 is the header row and holds no
// data (its texts are kColumnHeaders).
class PointTable {
 public:
  PointTable();
  // Header row included: 3001 at start.
  int RowCount() const { return rowCount_; }
  // Rows dropped by lowering the count are gone; rows added are blank.
  void SetRowCount(int rows);
  // A cell beyond the last row (or in the header row) reads as empty.
  const std::string& Cell(int col, int row) const;
  // Writes outside the data rows are ignored.
  void SetCell(int col, int row, std::string text);
  // The row is a point a job keeps (IsFilledPoint): name, N and E each
  // hold a byte above blank.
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
  // The journal of the receive that filled this job, until the job is saved
  // or dropped (document/receive_journal.h); null for any other job.
  std::shared_ptr<ReceiveJournal> Journal;

  // What the window shows, kept here so every command's effect on it can
  // be checked without a window. Display texts (UTF-8).
  std::string Caption = "Job1--全站仪坐标记录文件";
  bool PointViewShown = true;
  std::array<std::string, 3> Panels{"", "总数:", "当前行:"};
  std::string SimpleStatusText;  // the status bar in the measurement view
};

// Progress texts shown in status panel 0 during long loads and rebuilds
// (display texts, UTF-8).
inline constexpr const char* kLoadingProgressText = "正在装入记录数据...";
inline constexpr const char* kRebuildingProgressText = "正在处理记录数据...";

// Status panel texts (display texts, UTF-8).
inline constexpr const char* kTotalLabel = "总数:";          // followed by the count
inline constexpr const char* kPointTotalLabel = "点号总数:";  // followed by the count
inline constexpr const char* kCurrentRowLabel = "当前行:";    // followed by the row
inline constexpr const char* kPointJobSuffix = "--全站仪坐标记录文件";
inline constexpr const char* kMeasurementJobSuffix = "--全站仪测量数据文件";

// Fills the table from JobLines, line i into row i + 1 (the table is
// expected to be blank: run ClearTable first). With 3000 lines or more the
// row count becomes lines + 1. Above 1000 lines the load shows
// kLoadingProgressText in panel 0, moves the current row along every 100
// lines and lets pending events run (through `prompts`, when given).
// Moving the current row here is only scrolling: the loaded cells are not
// put through the check of a cell being left.
void LoadLinesIntoTable(Job& job);
void LoadLinesIntoTable(Job& job, JobMessages& prompts);

// Replaces JobLines with one record line per filled row among rows 1 to
// 15999, in row order, each as KeptPointRecordLine (base/point_record_line.h)
// makes it: name and code as they are, N, E and Z fitted into 11 bytes
// (FitNumberText: a number with an exponent is rounded, any other text is
// cut), an empty Z written as "0.000". Loading lines and building them back
// gives NormalisePointLines of those lines. Shows kRebuildingProgressText
// while the lines number exactly 1000; clears panel 0 at the end.
void BuildLinesFromTable(Job& job);
void BuildLinesFromTable(Job& job, JobMessages& prompts);

// The record lines, made as BuildLinesFromTable makes them, of the filled
// rows after row 15999: the points a save of the table leaves out. Only a
// receive fills the table that far.
std::vector<std::string> LinesPastPointLimit(const Job& job);

// Empties every data cell; the row count stays.
void ClearTable(Job& job);
// Empties every cell of the current row.
void ClearCurrentRow(Job& job);

// Filled rows among data rows 1 to 15999.
int CountFilledRows(const PointTable& table);

// The idle-time recount: when RecountPending is set and the current row
// differs from LastCountedRow, counts the filled rows into panel 1
// ("总数:" + count), remembers the row and clears RecountPending.
// Returns whether it counted.
bool RecountOnIdle(Job& job);

// Switch the shown view (table or listing) and the status bar form. Neither
// changes PointMode; callers set it to match. The measurement view empties
// the table first.
void ShowPointView(Job& job);
void ShowMeasurementView(Job& job);

// Moves the current cell without the check of the cell being left (that
// check is MoveCurrentCell in document/table_editing.h) and shows the row in
// panel 2. Out-of-range targets are clamped to the table.
void SetCurrentCell(Job& job, int col, int row);

}  // namespace ostrel
