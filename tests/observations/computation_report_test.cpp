// The report of a computation, on a field book worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "cogo/angles.h"
#include "cogo/polar_computation.h"
#include "observations/computation_report.h"
#include "observations/rw5_reader.h"

namespace ostrel {
namespace {

constexpr double kDeg = cogo::kPi / 180.0;

struct AngleCase {
  double radians;
  AngleUnit unit;
  const char* text;
};

TEST(AngleText, EachUnitAsTheFileGaveIt) {
  const AngleCase cases[] = {
      {(123 + 45 / 60.0 + 6 / 3600.0) * kDeg, AngleUnit::Dms, "123°45'06.0\""},
      {(359 + 59 / 60.0 + 59.96 / 3600.0) * kDeg, AngleUnit::Dms, "0°00'00.0\""},  // rounds to a whole circle
      {(0.05 / 3600.0) * kDeg, AngleUnit::Seconds, "0°00'00.1\""},
      {123.4567 * cogo::kPi / 200, AngleUnit::Gon, "123.45670 gon"},
      {123.4567 * kDeg, AngleUnit::Degrees, "123.456700°"},
      {1234.567 * cogo::kPi / 3200, AngleUnit::Mil, "1234.567 mil"},
  };
  for (const AngleCase& c : cases) EXPECT_EQ(AngleText(c.radians, c.unit), c.text);
}

// Two backsights: B1 due north at 100 m read at 0, B2 due east at 200 m
// read at 90 00 30. Orientations 0 and -30", weighted mean -20", residuals
// +20" (9.7 mm at 100 m) and -10" (-9.7 mm at 200 m). B1 was also sighted
// at S 100.030: 30 mm longer than from the coordinates.
const char* const kTwoBacksights =
    "MO,AD0,UN1,AU0\n"
    "SP,PNB1,N 100,E 0,EL0\n"
    "SP,PNB2,N 0,E 200,EL0\n"
    "OC,OPS1,N 0,E 0,EL0\n"
    "BK,OPS1,BPB1,BC0.0000\n"
    "BK,OPS1,BPB2,BC90.0030\n"
    "SS,OPS1,FPB1,AR0.0000,ZE90.0000,SD100.030\n"
    "SS,OPS1,FPP1,AR0.0020,ZE90.0000,SD10\n";

TEST(ComputationReport, StationOrientationResidualsChecksAndFlags) {
  const FieldBookRead read = ReadRw5(kTwoBacksights);
  ASSERT_FALSE(read.error) << read.error->reason;
  cogo::ComputeOptions options;
  options.tolerances.orientationSeconds = 15.0;
  const cogo::ComputeOutcome out = cogo::Compute(read.book.stations, options);
  ASSERT_FALSE(out.error);
  const std::string text = ComputationReport(
      ReportSource{"day.rw5", read.book.format, read.book.angleUnit, read.book.distanceUnit}, options,
      out.computation);
  for (const char* expected : {
           "文件: day.rw5",
           "格式: Carlson RW5  角度单位: 度分秒  距离单位: 米",
           "k = 0.13  R = 6371000 m",
           "后视方向残差 15.0\"",
           "定向: 359°59'40.0\"  (2 个后视，按距离加权平均)",
           "残差 +20.0\" (+9.7 mm)  [超限]",
           "残差 -10.0\" (-9.7 mm)\n",
           "后视平距: 实测 100.030  坐标反算 100.000  较差 +0.030  [超限]",
           // P1: Hz 0 00 20 on the orientation -20": azimuth 0, 10 m north.
           "10.000         0.000",
           "超限项: 2",
           "  测站 S1 后视 B1 方向残差\n",
           "  测站 S1 后视 B1 平距较差\n",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n--\n" << text;
    if (std::getenv("SHOW")) std::fputs(text.c_str(), stderr);
  }
}

TEST(ComputationReport, WithoutRefractionAndWithoutBacksight) {
  const FieldBookRead read = ReadRw5("MO,UN1\nOC,OPS1,N 0,E 0\nSS,OPS1,FPP1,AR90.0000,ZE90.0000,SD10\n");
  ASSERT_FALSE(read.error) << read.error->reason;
  cogo::ComputeOptions options;
  options.refraction.reset();
  const cogo::ComputeOutcome out = cogo::Compute(read.book.stations, options);
  const std::string text = ComputationReport(ReportSource{"x", read.book.format, read.book.angleUnit,
                                                          read.book.distanceUnit},
                                             options, out.computation);
  EXPECT_NE(text.find("地球曲率与大气折光改正: 关"), std::string::npos) << text;
  EXPECT_NE(text.find(kAssumedOrientedWord), std::string::npos) << text;
  EXPECT_NE(text.find("超限项: 无"), std::string::npos) << text;
}

}  // namespace
}  // namespace ostrel
