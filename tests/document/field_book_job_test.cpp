// Field books into a job: the names' encoding, the record line's 8 bytes,
// the point limit, and the window's import of coordinate records.
#include <gtest/gtest.h>

#include <string>

#include "base/point_record_line.h"
#include "document/field_book_job.h"
#include "document/job.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

const std::string kControlGbk = "\xbf\xd8\xd6\xc6\xb5\xe3";  // 控制点

TEST(FieldBookJob, NamesOfAUtf8FileBecomeGbkAndOthersStayAsTheyAre) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
  };
  const Case cases[] = {
      {"UTF-8 text", "SP,PN控制点,N 1,E 2\n", kControlGbk},
      {"UTF-8 with its mark", "\xEF\xBB\xBFSP,PN控制点,N 1,E 2\n", kControlGbk},
      {"GBK bytes", "SP,PN" + kControlGbk + ",N 1,E 2\n", kControlGbk},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const FieldBook book = ReadFieldBookFile(dir.Write("in.rw5", c.bytes), FieldBookFormat::Rw5);
    ASSERT_EQ(book.points.size(), 1u) << c.what;
    EXPECT_EQ(book.points[0].name, c.name) << c.what;
  }
}

TEST(FieldBookJob, NamesAreCutToEightBytesNeverHalfACharacter) {
  // 控制点一号 is ten bytes of GBK: eight keep 控制点一. ABCDEFGHIJ keeps
  // ABCDEFGH; the code KERBSTONE keeps KERBSTON. -0.0004 is written 0.000.
  FieldBook book;
  book.points.push_back(KnownPoint{kControlGbk + "\xd2\xbb\xba\xc5", "", cogo::Position{1, 2, 3, true}, 1});
  book.points.push_back(KnownPoint{"ABCDEFGHIJ", "KERBSTONE", cogo::Position{4, 5, 0, false}, 2});
  book.points.push_back(KnownPoint{"P1", "K", cogo::Position{-0.0004, 7.5, 8.25, true}, 3});
  const FieldBookPoints points = KnownPointLines(book);
  ASSERT_EQ(points.lines.size(), 3u);
  EXPECT_EQ(points.lines[0], BuildPointRecordLine(kControlGbk + "\xd2\xbb", "", "1.000", "2.000", "3.000"));
  EXPECT_EQ(points.lines[1], BuildPointRecordLine("ABCDEFGH", "KERBSTON", "4.000", "5.000", ""));
  EXPECT_EQ(points.lines[2], BuildPointRecordLine("P1", "K", "0.000", "7.500", "8.250"));
  ASSERT_EQ(points.shortened.size(), 2u);
  EXPECT_EQ(points.shortened[0], "控制点一号");
  EXPECT_EQ(points.shortened[1], "ABCDEFGHIJ");
}

TEST(FieldBookJob, PointsPastTheLimitAreCountedAndTold) {
  FieldBook book;
  for (int i = 0; i < kMaxPoints + 3; ++i) {
    book.points.push_back(KnownPoint{"P" + std::to_string(i), "", cogo::Position{}, 1});
  }
  const FieldBookPoints points = KnownPointLines(book);
  EXPECT_EQ(points.lines.size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(points.beyondLimit, 3u);
  test::ScriptedPrompts prompts;
  TellFieldBookPoints(points, prompts, "day.rw5");
  ASSERT_EQ(prompts.pointsLeftOut.size(), 1u);
  EXPECT_EQ(prompts.pointsLeftOut[0].second, 3u);
}

TEST(FieldBookJob, TheWindowsImportReplacesThePointsOrShowsTheImportError) {
  test::TempDir dir;
  Job job;
  test::ScriptedPrompts prompts;
  ImportFieldBookFile(job, prompts, dir.Write("a.rw5", "SP,PNA1,N 10,E 20,EL3,--K\nSP,PNA2,N 11,E 21\n"),
                      FieldBookFormat::Rw5);
  EXPECT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(job.Panels[1], std::string(kPointTotalLabel) + "2");
  EXPECT_TRUE(job.Untitled);
  EXPECT_TRUE(job.Modified);

  const std::string bad = dir.Write("b.gsi", "110001+000000S1 21.109+09000000\n");
  try {
    ImportFieldBookFile(job, prompts, bad, FieldBookFormat::Gsi);
    FAIL() << "no error";
  } catch (const FieldBookFileError& e) {
    EXPECT_EQ(e.Line(), 1u);
    EXPECT_NE(std::string(e.what()).find("第 1 行"), std::string::npos) << e.what();
  }
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().text, "导入错误！");
}

}  // namespace
}  // namespace ostrel
