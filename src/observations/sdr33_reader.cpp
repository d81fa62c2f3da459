#include "observations/sdr33_reader.h"

#include <optional>
#include <string>

#include "base/line_file.h"
#include "cogo/angles.h"
#include "observations/field_text.h"

namespace ostrel {

namespace {

// A field by its 1-based first column and width; what the line has of it.
std::string_view Column(std::string_view line, std::size_t first, std::size_t width) {
  if (line.size() < first) return {};
  return line.substr(first - 1, width);
}

class Sdr33Reader {
 public:
  FieldBookRead Read(std::string_view bytes) {
    result_.book.format = FieldBookFormat::Sdr33;
    std::size_t lineNumber = 0;
    ForEachLine(bytes, [&](std::string_view line) {
      ++lineNumber;
      if (result_.error || field_text::Trim(line).empty()) return;
      line_ = lineNumber;
      ReadRecord(line);
    });
    if (!result_.error && !headerSeen_) Fail(1, "不是 SDR33 文件：没有 00NM 文件头");
    if (!result_.error) {
      if (auto error = ResolvePositions(result_.book)) result_.error = error;
    }
    return std::move(result_);
  }

 private:
  void Fail(std::size_t line, std::string reason) {
    if (!result_.error) result_.error = FieldBookError{line, std::move(reason)};
  }

  std::optional<double> Value(std::string_view line, std::size_t first, std::string_view what,
                              bool required) {
    const std::string_view text = field_text::Trim(Column(line, first, 16));
    if (text.empty()) {
      if (required) Fail(line_, std::string(what) + "缺失（记录被截短）");
      return std::nullopt;
    }
    const std::optional<double> v = field_text::Number(text);
    if (!v) Fail(line_, field_text::NotANumber(what, text));
    return v;
  }

  std::optional<double> Length(std::string_view line, std::size_t first, std::string_view what,
                               bool required) {
    const auto v = Value(line, first, what, required);
    if (!v) return std::nullopt;
    return MetresOf(*v, distanceUnit_);
  }

  std::optional<double> Angle(std::string_view line, std::size_t first, std::string_view what,
                              bool required) {
    const auto v = Value(line, first, what, required);
    if (!v) return std::nullopt;
    const double radians = RadiansOf(*v, angleUnit_);
    if (!field_text::IsCircleAngle(radians)) {
      Fail(line_, field_text::AngleOutOfRange(what));
      return std::nullopt;
    }
    return radians;
  }

  std::string Name(std::string_view line, std::size_t first) {
    return std::string(field_text::Trim(Column(line, first, 16)));
  }

  // The station named `name`: the last set-up of that name, or a new one
  // whose coordinates come from a coordinate record.
  cogo::StationSetup& StationNamed(const std::string& name) {
    auto& stations = result_.book.stations;
    if (stations.empty() || stations.back().name != name) {
      cogo::StationSetup& s = stations.emplace_back();
      s.name = name;
      s.line = line_;
    }
    return stations.back();
  }

  bool ReadHeader(std::string_view line) {
    headerSeen_ = true;
    const char angle = line.size() >= 41 ? line[40] : ' ';
    const char distance = line.size() >= 42 ? line[41] : ' ';
    const char order = line.size() >= 45 ? line[44] : ' ';
    switch (angle) {
      case '1': angleUnit_ = AngleUnit::Degrees; break;
      case '2': angleUnit_ = AngleUnit::Gon; break;
      case '4': angleUnit_ = AngleUnit::Mil; break;
      default:
        Fail(line_, "文件头的角度单位代码 '" + std::string(1, angle) + "' 未知（应为 1、2 或 4）");
        return false;
    }
    switch (distance) {
      case '1': distanceUnit_ = DistanceUnit::Metre; break;
      case '2': distanceUnit_ = DistanceUnit::InternationalFoot; break;
      default:
        Fail(line_, "文件头的距离单位代码 '" + std::string(1, distance) + "' 未知（应为 1 或 2）");
        return false;
    }
    switch (order) {
      case '1': eastFirst_ = false; break;
      case '2': eastFirst_ = true; break;
      default:
        Fail(line_, "文件头的坐标顺序代码 '" + std::string(1, order) + "' 未知（应为 1 或 2）");
        return false;
    }
    result_.book.angleUnit = angleUnit_;
    result_.book.distanceUnit = distanceUnit_;
    return true;
  }

  // Two coordinates in the file's order and the height, from column `first`.
  std::optional<cogo::Position> Coordinates(std::string_view line, std::size_t first) {
    const auto a = Length(line, first, eastFirst_ ? "东坐标" : "北坐标", true);
    if (!a) return std::nullopt;
    const auto b = Length(line, first + 16, eastFirst_ ? "北坐标" : "东坐标", true);
    if (!b) return std::nullopt;
    const auto z = Length(line, first + 32, "高程", false);
    if (result_.error) return std::nullopt;
    cogo::Position p{eastFirst_ ? *b : *a, eastFirst_ ? *a : *b, z.value_or(0.0), z.has_value()};
    return p;
  }

  void ReadRecord(std::string_view line) {
    const std::string_view type = line.substr(0, 2);
    if (!headerSeen_) {
      if (line.substr(0, 4) != "00NM") {
        Fail(line_, "不是 SDR33 文件：第一条记录应为 00NM 文件头");
        return;
      }
      ReadHeader(line);
      return;
    }
    if (type == "01") {
      if (line.size() >= 51 && line[50] == '2') verticalFromHorizon_ = true;
      return;
    }
    if (type == "02") {
      const std::string name = Name(line, 5);
      if (name.empty()) return Fail(line_, "测站没有点号");
      cogo::StationSetup& s = result_.book.stations.emplace_back();
      s.name = name;
      s.line = line_;
      // A station record without coordinates takes them from a coordinate record.
      if (!field_text::Trim(Column(line, 21, 32)).empty()) {
        s.position = Coordinates(line, 21);
        if (result_.error) return;
      }
      if (auto hi = Length(line, 69, "仪器高", false)) s.instrumentHeight = *hi;
      s.code = std::string(field_text::Trim(Column(line, 85, 16)));
      return;
    }
    if (type == "03") {
      if (auto t = Length(line, 5, "目标高", true)) targetHeight_ = *t;
      return;
    }
    if (type == "07") {
      const std::string station = Name(line, 5);
      cogo::Backsight b;
      b.name = Name(line, 21);
      b.line = line_;
      if (b.name.empty()) return Fail(line_, "后视记录没有后视点号");
      b.azimuth = Angle(line, 37, "后视方位角", false);
      if (result_.error) return;
      b.circle = Angle(line, 53, "后视水平度盘读数", false);
      if (result_.error) return;
      StationNamed(station).backsights.push_back(std::move(b));
      return;
    }
    if (type == "08") {
      const std::string name = Name(line, 5);
      if (name.empty()) return Fail(line_, "坐标记录没有点号");
      const auto p = Coordinates(line, 21);
      if (!p) return;
      result_.book.points.push_back(
          KnownPoint{name, std::string(field_text::Trim(Column(line, 69, 16))), *p, line_});
      return;
    }
    if (type == "09") {
      const std::string station = Name(line, 5);
      cogo::Pointing p;
      p.target = Name(line, 21);
      p.line = line_;
      if (station.empty() || p.target.empty()) return Fail(line_, "观测记录缺少测站或目标点号");
      p.slope = Length(line, 37, "斜距", false);
      if (result_.error) return;
      if (p.slope && *p.slope <= 0) return Fail(line_, field_text::DistanceNotPositive("斜距"));
      const auto v = Value(line, 53, "竖直角", true);
      if (!v) return;
      double zenith = RadiansOf(*v, angleUnit_);
      if (verticalFromHorizon_) zenith = cogo::kPi / 2.0 - zenith;
      if (!field_text::IsCircleAngle(zenith)) return Fail(line_, field_text::AngleOutOfRange("竖直角"));
      p.zenith = zenith;
      const auto hz = Angle(line, 69, "水平角", true);
      if (!hz) return;
      p.hz = *hz;
      p.code = std::string(field_text::Trim(Column(line, 85, 16)));
      p.targetHeight = targetHeight_;
      const std::string_view how = line.substr(2, 2);
      p.face = how == "F1" ? cogo::Face::One : how == "F2" ? cogo::Face::Two : cogo::Face::Unknown;
      StationNamed(station).pointings.push_back(std::move(p));
      return;
    }
  }

  FieldBookRead result_;
  std::size_t line_ = 0;
  bool headerSeen_ = false;
  bool eastFirst_ = false;
  bool verticalFromHorizon_ = false;
  AngleUnit angleUnit_ = AngleUnit::Degrees;
  DistanceUnit distanceUnit_ = DistanceUnit::Metre;
  double targetHeight_ = 0.0;
};

}  // namespace

FieldBookRead ReadSdr33(std::string_view bytes) {
  Sdr33Reader reader;
  return reader.Read(bytes);
}

}  // namespace ostrel
