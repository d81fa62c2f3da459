#pragma once
// The rules for typing into the point table: which characters a column
// takes, the Enter walk through a row, the check of the cell being left and
// the marking of the job as changed. The window calls these from its key and
// cell-change events; nothing here needs a window.
#include <string>
#include <string_view>

#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel {

inline constexpr int kKeyEnter = 13;

inline constexpr const char* kCoordinateRangeMessage =
    "输入的坐标数据超出最大范围:\n(-999999.999m~9999999.999m)\n请重新输入!";

// Whether a typed character (tested as a byte) may reach a cell of `column`.
// Name and code: digits, ASCII letters, '.', '-' and control characters
// (0-31, 127). N, E and Z: digits, '.', '-' and control characters.
bool KeyPressAccepted(int column, unsigned char ch);

struct CellPos {
  int col = 0;
  int row = 1;
};

// The cells the Enter key walks through from (col, row): the next column of
// the row for columns 0-3; from column 4 first column 0 of the same row and
// then, unless `row` is the last row, column 0 of the next row. `steps`
// holds one or two targets, each a separate move.
struct EnterWalk {
  CellPos steps[2];
  int count = 0;
};
EnterWalk EnterWalkTargets(int col, int row, int rowCount);

// The verdict on the cell being left.
struct LeaveCheck {
  bool allow = true;        // false: the move is refused, the cell stays current
  bool rewrite = false;     // true: the cell's text becomes `text`
  std::string text;         // the new cell text when `rewrite`
  std::string message;      // a message to show (UTF-8) when refused
};

// The check of the cell being left, given its column and text:
// name/code: a trimmed text longer than 8 bytes is cut to 8 bytes (a
// shorter one is left untouched, untrimmed); N/E/Z: an empty trimmed text
// passes; otherwise the number at its start (in the plain form, as
// base/number_text.h reads it) must lie in [-1000000, 10000000] and the cell
// is rewritten in shortest general form, or the move is refused with
// kCoordinateRangeMessage.
LeaveCheck CheckCellBeingLeft(int column, std::string_view text);

// At most 15 significant digits, '.' as decimal point, no trailing zeros or
// trailing point, fixed notation from 0.00001 up, otherwise scientific with
// a capital E and an exponent without leading zeros ("1E-6"); zero is "0".
std::string ShortestGeneralForm(double value);

// A key went down in the table: marks the job changed and RecountPending.
void MarkTableKeyDown(Job& job);

// Moves the current cell to (col, row) after the check of the cell being
// left: may rewrite that cell, or show the range message (caption "提示",
// information icon) and refuse. Shows the row in panel 2 after a move.
// Returns whether the move happened.
bool MoveCurrentCell(Job& job, JobMessages& prompts, int col, int row);

// The table's key-down handler: MarkTableKeyDown, then for Enter
// (kKeyEnter) the walk, each move through MoveCurrentCell, stopping at the
// first refusal. Other keys only mark.
void TableKeyDown(Job& job, JobPrompts& prompts, int key);

}  // namespace ostrel
