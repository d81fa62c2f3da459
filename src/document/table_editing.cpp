#include "document/table_editing.h"

#include <cmath>
#include <cstdio>

#include "base/bytes.h"
#include "base/number_text.h"
#include "document/job_commands.h"

namespace ostrel {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsControl(unsigned char c) { return c < 32 || c == 127; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool KeyPressAccepted(int column, unsigned char ch) {
  if (IsDigit(ch) || ch == '.' || ch == '-' || IsControl(ch)) return true;
  if (column == kColName || column == kColCode) return IsAsciiLetter(ch);
  return false;
}

EnterWalk EnterWalkTargets(int col, int row, int rowCount) {
  EnterWalk walk;
  if (col < kColCode) {
    walk.steps[walk.count++] = {col + 1, row};
    return walk;
  }
  walk.steps[walk.count++] = {kColName, row};
  if (row < rowCount - 1) walk.steps[walk.count++] = {kColName, row + 1};
  return walk;
}

std::string ShortestGeneralForm(double value) {
  if (value == 0.0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Round to 15 significant digits first: the notation is chosen by the
  // rounded value.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  const std::string sci(buf);
  const std::size_t ePos = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  const bool negative = sci[0] == '-';
  std::string digits;
  for (std::size_t k = negative ? 1 : 0; k < ePos; ++k) {
    if (sci[k] != '.') digits += sci[k];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= -5) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      out += digits;
      out.append(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
      out += '.';
      out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

LeaveCheck CheckCellBeingLeft(int column, std::string_view text) {
  LeaveCheck check;
  const std::string t = Trim(text);
  if (column == kColName || column == kColCode) {
    if (t.size() > 8) {
      check.rewrite = true;
      check.text = t.substr(0, 8);
    }
    return check;
  }
  if (t.empty()) return check;
  const double value = LeadingNumberValue(t, kPlainNumber);
  // Both bounds themselves are accepted (the message names a narrower range).
  if (value > kCoordinateMax || value < kCoordinateMin) {
    check.allow = false;
    check.message = kCoordinateRangeMessage;
    return check;
  }
  check.rewrite = true;
  check.text = ShortestGeneralForm(value);
  return check;
}

void MarkTableKeyDown(Job& job) {
  job.Modified = true;
  job.RecountPending = true;
}

bool MoveCurrentCell(Job& job, JobMessages& prompts, int col, int row) {
  PointTable& table = job.Table;
  const int leftCol = table.currentCol;
  const int leftRow = table.currentRow;
  const LeaveCheck check = CheckCellBeingLeft(leftCol, table.Cell(leftCol, leftRow));
  if (!check.allow) {
    prompts.ShowMessage(check.message, kInfoCaption, MessageIcon::Information);
    return false;
  }
  if (check.rewrite) table.SetCell(leftCol, leftRow, check.text);
  SetCurrentCell(job, col, row);
  return true;
}

void TableKeyDown(Job& job, JobPrompts& prompts, int key) {
  MarkTableKeyDown(job);
  if (key != kKeyEnter) return;
  const EnterWalk walk =
      EnterWalkTargets(job.Table.currentCol, job.Table.currentRow, job.Table.RowCount());
  for (int k = 0; k < walk.count; ++k) {
    if (!MoveCurrentCell(job, prompts, walk.steps[k].col, walk.steps[k].row)) return;
  }
}

}  // namespace ostrel
