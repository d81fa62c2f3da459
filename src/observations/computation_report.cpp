#include "observations/computation_report.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/gbk.h"
#include "cogo/angles.h"
#include "observations/field_book_reader.h"

namespace ostrel {

namespace {

std::string Fixed(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  // No "-0.000": a value that rounds to zero is shown without a sign.
  std::string s = text;
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string Signed(double value, int places) {
  std::string s = Fixed(value, places);
  return s.front() == '-' ? s : "+" + s;
}

std::string Name(const std::string& gbk) { return GbkToUtf8(gbk); }

// The columns a UTF-8 text takes on a terminal or in a fixed-width font:
// East Asian characters two, the rest one.
std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    columns += length >= 3 ? 2 : 1;
    i += length;
  }
  return columns;
}

// `text` padded with blanks to `width` columns, on the right of it or
// (numbers) on its left.
std::string Cell(const std::string& text, std::size_t width, bool alignRight) {
  const std::size_t used = Columns(text);
  const std::string pad(used < width ? width - used : 0, ' ');
  return alignRight ? pad + text : text + pad;
}

const char* AngleUnitName(AngleUnit unit) {
  switch (unit) {
    case AngleUnit::Dms:
      return "度分秒";
    case AngleUnit::Gon:
      return "哥恩 (400 gon)";
    case AngleUnit::Degrees:
      return "十进制度";
    case AngleUnit::Mil:
      return "密位 (6400 mil)";
    case AngleUnit::Seconds:
      break;
  }
  return "秒 (以度分秒显示)";
}

const char* DistanceUnitName(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::InternationalFoot:
      return "国际英尺 (已换算为米)";
    case DistanceUnit::UsSurveyFoot:
      return "美国测量英尺 (已换算为米)";
    case DistanceUnit::Metre:
      break;
  }
  return "米";
}

std::string PositionText(const cogo::Position& p) {
  return "N " + Fixed(p.n, 3) + "  E " + Fixed(p.e, 3) + "  Z " + (p.hasZ ? Fixed(p.z, 3) : "-");
}

class Report {
 public:
  Report(const ReportSource& source, const cogo::ComputeOptions& options)
      : source_(source), options_(options) {}

  void Line(const std::string& text) {
    text_ += text;
    text_ += '\n';
  }
  // A check past its tolerance: marked where it stands and listed at the end.
  std::string Flag(const std::string& what) {
    flags_.push_back(what);
    return "  [超限]";
  }
  std::string Angle(double radians) const { return AngleText(radians, source_.angleUnit); }

  void Head() {
    const cogo::Tolerances& t = options_.tolerances;
    Line("坐标计算报告");
    Line("文件: " + source_.fileName);
    Line(std::string("格式: ") + FieldBookFormatName(source_.format) + "  角度单位: " +
         AngleUnitName(source_.angleUnit) + "  距离单位: " + DistanceUnitName(source_.distanceUnit));
    if (options_.refraction) {
      Line("地球曲率与大气折光改正: 开  k = " + Fixed(*options_.refraction, 2) +
           "  R = " + Fixed(options_.earthRadius, 0) + " m");
    } else {
      Line("地球曲率与大气折光改正: 关");
    }
    Line("限差: 后视方向残差 " + Fixed(t.orientationSeconds, 1) + "\"  后视平距较差 " +
         Fixed(t.backsightDistanceMetres, 3) + " m  照准差 " + Fixed(t.collimationSeconds, 1) +
         "\"  指标差 " + Fixed(t.indexSeconds, 1) + "\"  重复点 " + Fixed(t.repeatMetres, 3) + " m");
  }

  void Station(const cogo::StationResult& s) {
    Line("");
    Line("测站 " + Name(s.name) + " (第 " + std::to_string(s.line) + " " + Where() + ")  " +
         PositionText(s.position) + "  仪器高 " + Fixed(s.instrumentHeight, 3));
    if (s.assumedOriented) {
      Line(std::string("  定向: ") + kAssumedOrientedWord +
           " — 无后视，水平度盘读数按方位角计算（视为已定向）");
    } else {
      Line("  定向: " + Angle(s.orientation) + "  (" + std::to_string(s.backsights.size()) +
           " 个后视" + (s.backsights.size() > 1 ? "，按距离加权平均" : "") + ")");
    }
    for (const cogo::BacksightCheck& b : s.backsights) {
      std::string text = "  后视 " + Name(b.name) + ": 方位角 " + Angle(b.azimuth) + "  读数 " +
                         Angle(b.reading) + "  定向 " + Angle(b.orientation) + "  残差 " +
                         Signed(b.residualSeconds, 1) + "\"";
      if (b.residualMillimetres) text += " (" + Signed(*b.residualMillimetres, 1) + " mm)";
      if (b.residualFlagged) text += Flag("测站 " + Name(s.name) + " 后视 " + Name(b.name) + " 方向残差");
      Line(text);
      if (b.measured && b.distance) {
        std::string check = "    后视平距: 实测 " + Fixed(*b.measured, 3) + "  坐标反算 " +
                            Fixed(*b.distance, 3) + "  较差 " + Signed(*b.measured - *b.distance, 3);
        if (b.distanceFlagged) check += Flag("测站 " + Name(s.name) + " 后视 " + Name(b.name) + " 平距较差");
        Line(check);
      }
    }
    if (!s.points.empty()) {
      Line("  " + Cell("点号", 8, false) + "  " + Cell("水平角", 16, false) + "  " + Cell("天顶距", 16, false) +
           "  " + Cell("斜距", 10, true) + "  " + Cell("平距", 10, true) + "  " + Cell("高差", 9, true) + "  " +
           Cell("N", 12, true) + "  " + Cell("E", 12, true) + "  " + Cell("Z", 10, true));
    }
    for (const cogo::ComputedPoint& p : s.points) {
      Line("  " + Cell(Name(p.name), 8, false) + "  " + Cell(Angle(p.hz), 16, false) + "  " +
           Cell(p.zenith ? Angle(*p.zenith) : "-", 16, false) + "  " +
           Cell(p.slope ? Fixed(*p.slope, 3) : "-", 10, true) + "  " + Cell(Fixed(p.d, 3), 10, true) +
           "  " + Cell(p.dh ? Signed(*p.dh, 3) : "-", 9, true) + "  " + Cell(Fixed(p.position.n, 3), 12, true) +
           "  " + Cell(Fixed(p.position.e, 3), 12, true) + "  " +
           Cell(p.position.hasZ ? Fixed(p.position.z, 3) : "-", 10, true));
      if (p.faces) {
        std::string text = "      盘左盘右: 照准差 " + Signed(p.faces->collimationSeconds, 1) + "\"";
        if (p.faces->collimationFlagged) text += Flag("测站 " + Name(s.name) + " 点 " + Name(p.name) + " 照准差");
        if (p.faces->indexSeconds) {
          text += "  指标差 " + Signed(*p.faces->indexSeconds, 1) + "\"";
          if (p.faces->indexFlagged) text += Flag("测站 " + Name(s.name) + " 点 " + Name(p.name) + " 指标差");
        }
        Line(text);
      }
    }
    for (const cogo::Direction& d : s.directions) {
      Line("  方向 " + Name(d.name) + ": 方位角 " + Angle(d.azimuth) + "  (未测距离，未计算坐标)");
    }
  }

  void Repeats(const std::vector<cogo::RepeatCheck>& repeats) {
    if (repeats.empty()) return;
    Line("");
    Line("重复观测的点:");
    for (const cogo::RepeatCheck& r : repeats) {
      std::string text = "  " + Name(r.name) + ": " + std::to_string(r.count) + " 次，最大偏差 " +
                         Fixed(r.spreadMetres, 3) + " m，";
      if (r.flagged) {
        text += "取第一次 " + PositionText(r.kept) + Flag("重复点 " + Name(r.name) + " 偏差");
      } else {
        text += "取平均 " + PositionText(r.kept);
      }
      Line(text);
    }
  }

  void End(const cogo::Computation& c) {
    Line("");
    Line("计算点数: " + std::to_string(c.points.size()));
    if (flags_.empty()) {
      Line("超限项: 无");
      return;
    }
    Line("超限项: " + std::to_string(flags_.size()));
    for (const std::string& f : flags_) Line("  " + f);
  }

  std::string Take() { return std::move(text_); }

 private:
  const char* Where() const { return source_.format == FieldBookFormat::Tsm ? "块" : "行"; }

  const ReportSource& source_;
  const cogo::ComputeOptions& options_;
  std::string text_;
  std::vector<std::string> flags_;
};

}  // namespace

std::string AngleText(double radians, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::Gon:
      return Fixed(radians * 200.0 / cogo::kPi, 5) + " gon";
    case AngleUnit::Degrees:
      return Fixed(radians * 180.0 / cogo::kPi, 6) + "°";
    case AngleUnit::Mil:
      return Fixed(radians * 3200.0 / cogo::kPi, 3) + " mil";
    case AngleUnit::Dms:
    case AngleUnit::Seconds:
      break;
  }
  const bool negative = radians < 0;
  // Tenths of a second, rounded once, then split.
  long long tenths = std::llround(std::abs(radians) * cogo::kSecondsPerRadian * 10.0);
  // A direction that rounds up to a whole circle reads as 0.
  if (tenths == 3600LL * 3600 && !negative) tenths = 0;
  const long long degrees = tenths / 36000;
  tenths %= 36000;
  const long long minutes = tenths / 600;
  tenths %= 600;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld°%02lld'%02lld.%lld\"", negative ? "-" : "", degrees, minutes,
                tenths / 10, tenths % 10);
  return text;
}

std::string ComputationReport(const ReportSource& source, const cogo::ComputeOptions& options,
                              const cogo::Computation& computation) {
  Report report(source, options);
  report.Head();
  for (const cogo::StationResult& s : computation.stations) report.Station(s);
  report.Repeats(computation.repeats);
  report.End(computation);
  return report.Take();
}

}  // namespace ostrel
