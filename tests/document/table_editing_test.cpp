#include "document/table_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/scripted_prompts.h"

namespace ostrel {
namespace {

using test::ScriptedPrompts;

struct KeyCase {
  const char* label;
  unsigned char ch;
  bool nameOrCode;  // accepted in columns 0 and 4
  bool number;      // accepted in columns 1 to 3
};

class KeyFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilter, AcceptsPerColumn) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(KeyPressAccepted(kColName, c.ch), c.nameOrCode);
  EXPECT_EQ(KeyPressAccepted(kColCode, c.ch), c.nameOrCode);
  for (const int col : {kColN, kColE, kColZ}) EXPECT_EQ(KeyPressAccepted(col, c.ch), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFilter,
    ::testing::Values(KeyCase{"digit", '7', true, true}, KeyCase{"point", '.', true, true},
                      KeyCase{"minus", '-', true, true}, KeyCase{"upper", 'Q', true, false},
                      KeyCase{"lower_e", 'e', true, false}, KeyCase{"backspace", 8, true, true},
                      KeyCase{"enter", 13, true, true}, KeyCase{"escape", 27, true, true},
                      KeyCase{"ctrl_v", 22, true, true}, KeyCase{"del_127", 127, true, true},
                      KeyCase{"nul", 0, true, true}, KeyCase{"space", ' ', false, false},
                      KeyCase{"comma", ',', false, false},
                      KeyCase{"underscore", '_', false, false},
                      KeyCase{"plus", '+', false, false}, KeyCase{"slash", '/', false, false},
                      KeyCase{"byte_80", 0x80, false, false},
                      KeyCase{"gbk_lead_byte", 0xB5, false, false},
                      KeyCase{"byte_ff", 0xFF, false, false}),
    [](const auto& p) { return std::string(p.param.label); });

// The verdict on a cell being left: `result` is the cell's text afterwards
// (refused: unchanged).
struct LeaveCase {
  const char* label;
  int column;
  std::string text;
  bool allowed;
  std::string result;
};

class LeaveCellCheck : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveCellCheck, RewritesOrRefuses) {
  const LeaveCase& c = GetParam();
  const LeaveCheck check = CheckCellBeingLeft(c.column, c.text);
  EXPECT_EQ(check.allow, c.allowed);
  EXPECT_EQ(check.rewrite ? check.text : c.text, c.result);
  if (c.allowed) {
    EXPECT_TRUE(check.message.empty());
  } else {
    EXPECT_FALSE(check.rewrite);
    EXPECT_EQ(check.message,
              "输入的坐标数据超出最大范围:\n(-999999.999m~9999999.999m)\n请重新输入!");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveCellCheck,
    ::testing::Values(
        LeaveCase{"trailing_zeros", kColN, "12.500", true, "12.5"},
        LeaveCase{"lone_minus", kColZ, "-", true, "0"},
        LeaveCase{"second_point_ends_number", kColE, "1.2.3", true, "1.2"},
        LeaveCase{"leading_zeros", kColN, "007", true, "7"},
        LeaveCase{"blanks_around", kColN, "  12.50\t", true, "12.5"},
        LeaveCase{"not_a_number", kColN, "abc", true, "0"},
        LeaveCase{"trailing_garbage", kColN, "12abc", true, "12"},
        LeaveCase{"exponent", kColN, "1.5e3", true, "1500"},
        LeaveCase{"exponent_upper_signed", kColN, "25E-1", true, "2.5"},
        LeaveCase{"exponent_without_digits", kColN, "3e", true, "3"},
        LeaveCase{"exponent_sign_only", kColN, "3e+", true, "3"},
        LeaveCase{"leading_point", kColN, ".5", true, "0.5"},
        LeaveCase{"trailing_point", kColN, "5.", true, "5"},
        LeaveCase{"plus_sign", kColN, "+5", true, "5"},
        LeaveCase{"negative_zero", kColN, "-0.000", true, "0"},
        LeaveCase{"hex_is_not_read", kColN, "0x10", true, "0"},
        LeaveCase{"inf_is_not_read", kColN, "inf", true, "0"},
        LeaveCase{"tiny_scientific", kColZ, "0.0000012", true, "1.2E-6"},
        LeaveCase{"smallest_fixed", kColZ, "0.00001", true, "0.00001"},
        LeaveCase{"underflow_is_zero", kColZ, "1e-400", true, "0"},
        LeaveCase{"fifteen_digits", kColN, "1234567.123456789", true, "1234567.12345679"},
        LeaveCase{"upper_bound_accepted", kColN, "10000000", true, "10000000"},
        LeaveCase{"above_upper_bound", kColN, "10000000.1", false, "10000000.1"},
        LeaveCase{"lower_bound_accepted", kColE, "-1000000", true, "-1000000"},
        LeaveCase{"below_lower_bound", kColE, "-1000000.5", false, "-1000000.5"},
        LeaveCase{"overflow_refused", kColZ, "1e999", false, "1e999"},
        LeaveCase{"negative_overflow_refused", kColZ, "-1e999", false, "-1e999"},
        LeaveCase{"long_integer_overflow_refused", kColZ, std::string(400, '9'), false,
                  std::string(400, '9')},
        // Out of range is told by the number's size, not by its exponent's sign.
        LeaveCase{"tiny_without_exponent_is_zero", kColZ, "0." + std::string(330, '0') + "1",
                  true, "0"},
        LeaveCase{"huge_with_negative_exponent_refused", kColZ, "1" + std::string(340, '0') + "e-13",
                  false, "1" + std::string(340, '0') + "e-13"},
        LeaveCase{"empty_number_cell", kColN, "", true, ""},
        LeaveCase{"blank_number_cell_untouched", kColN, "  ", true, "  "},
        LeaveCase{"long_name_cut", kColName, "ABCDEFGHIJ", true, "ABCDEFGH"},
        LeaveCase{"long_code_cut", kColCode, "  ABCDEFGHIJ ", true, "ABCDEFGH"},
        LeaveCase{"short_name_not_trimmed", kColName, " AB ", true, " AB "},
        LeaveCase{"eight_bytes_after_trim_kept", kColName, " ABCDEFGH ", true, " ABCDEFGH "},
        LeaveCase{"cut_inside_chinese_character", kColName, "ABCDEFG\xB5\xE3", true,
                  "ABCDEFG\xB5"},
        LeaveCase{"name_that_looks_numeric_kept", kColName, "007", true, "007"}),
    [](const auto& p) { return std::string(p.param.label); });

struct FormCase {
  const char* label;
  double value;
  const char* text;
};

class GeneralForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(GeneralForm, IsShortest) { EXPECT_EQ(ShortestGeneralForm(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralForm,
    ::testing::Values(FormCase{"zero", 0.0, "0"}, FormCase{"negative", -2.5, "-2.5"},
                      FormCase{"binary_noise_hidden", 0.1 + 0.2, "0.3"},
                      FormCase{"whole", 1234567.0, "1234567"},
                      FormCase{"fraction", 1234567.125, "1234567.125"},
                      FormCase{"rounds_to_15_digits", 9999999.9999999999, "10000000"},
                      FormCase{"rounding_carries_into_fixed", 0.0000099999999999999999,
                               "0.00001"},
                      FormCase{"just_below_fixed", 0.0000099999, "9.9999E-6"},
                      FormCase{"negative_scientific", -0.00000015, "-1.5E-7"},
                      FormCase{"tiny", 1e-300, "1E-300"},
                      FormCase{"large_stays_fixed", 1e20, "100000000000000000000"},
                      FormCase{"fifteen_significant", 123456.7890123456, "123456.789012346"}),
    [](const auto& p) { return std::string(p.param.label); });

struct WalkCase {
  const char* label;
  int col, row, rowCount;
  std::vector<std::pair<int, int>> steps;  // (col, row)
};

class EnterWalkCase : public ::testing::TestWithParam<WalkCase> {};

TEST_P(EnterWalkCase, MovesThroughTheRow) {
  const WalkCase& c = GetParam();
  const EnterWalk walk = EnterWalkTargets(c.col, c.row, c.rowCount);
  ASSERT_EQ(walk.count, static_cast<int>(c.steps.size()));
  for (int k = 0; k < walk.count; ++k) {
    EXPECT_EQ(walk.steps[k].col, c.steps[static_cast<std::size_t>(k)].first);
    EXPECT_EQ(walk.steps[k].row, c.steps[static_cast<std::size_t>(k)].second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterWalkCase,
    ::testing::Values(WalkCase{"name_to_n", 0, 5, 3001, {{1, 5}}},
                      WalkCase{"z_to_code", 3, 5, 3001, {{4, 5}}},
                      WalkCase{"code_to_next_row", 4, 5, 3001, {{0, 5}, {0, 6}}},
                      WalkCase{"code_on_last_row_stays", 4, 3000, 3001, {{0, 3000}}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(TableKeyDown, EnterRewritesTheCellAndMovesOn) {
  Job job;
  ScriptedPrompts prompts;
  job.Modified = false;
  job.RecountPending = false;
  SetCurrentCell(job, kColN, 4);
  job.Table.SetCell(kColN, 4, "12.500");
  TableKeyDown(job, prompts, kKeyEnter);
  EXPECT_EQ(job.Table.Cell(kColN, 4), "12.5");
  EXPECT_EQ(job.Table.currentCol, kColE);
  EXPECT_EQ(job.Table.currentRow, 4);
  EXPECT_TRUE(job.Modified);
  EXPECT_TRUE(job.RecountPending);
  EXPECT_EQ(job.Panels[2], "当前行:4");
}

TEST(TableKeyDown, OutOfRangeKeepsTheCellCurrent) {
  Job job;
  ScriptedPrompts prompts;
  SetCurrentCell(job, kColZ, 2);
  job.Table.SetCell(kColZ, 2, "10000000.1");
  TableKeyDown(job, prompts, kKeyEnter);
  EXPECT_EQ(job.Table.currentCol, kColZ);
  EXPECT_EQ(job.Table.Cell(kColZ, 2), "10000000.1");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].caption, "提示");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

TEST(TableKeyDown, EnterInTheCodeColumnChecksBothMoves) {
  Job job;
  ScriptedPrompts prompts;
  SetCurrentCell(job, kColCode, 7);
  job.Table.SetCell(kColCode, 7, "LONGCODE99");
  job.Table.SetCell(kColName, 7, "LONGNAME99");
  TableKeyDown(job, prompts, kKeyEnter);
  EXPECT_EQ(job.Table.Cell(kColCode, 7), "LONGCODE");
  EXPECT_EQ(job.Table.Cell(kColName, 7), "LONGNAME");  // left on the way to row 8
  EXPECT_EQ(job.Table.currentRow, 8);
  EXPECT_EQ(job.Table.currentCol, kColName);
}

TEST(TableKeyDown, OtherKeysOnlyMark) {
  Job job;
  ScriptedPrompts prompts;
  job.RecountPending = false;
  SetCurrentCell(job, kColN, 3);
  job.Table.SetCell(kColN, 3, "12.500");
  TableKeyDown(job, prompts, 0x27);
  EXPECT_TRUE(job.Modified);
  EXPECT_TRUE(job.RecountPending);
  EXPECT_EQ(job.Table.Cell(kColN, 3), "12.500");
  EXPECT_EQ(job.Table.currentCol, kColN);
}

}  // namespace
}  // namespace ostrel
