#include "observations/rw5_reader.h"

#include <map>
#include <optional>
#include <string>

#include "base/line_file.h"
#include "cogo/angles.h"
#include "observations/field_text.h"

namespace ostrel {

namespace {

// The fields of one record by their headers, and its note.
struct Record {
  std::string_view type;
  std::map<std::string, std::string_view, std::less<>> fields;
  std::string_view note;
};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::optional<Record> SplitRecord(std::string_view line) {
  Record r;
  std::size_t at = 0;
  bool first = true;
  while (at <= line.size()) {
    std::size_t end = line.find(',', at);
    if (end == std::string_view::npos) end = line.size();
    std::string_view field = line.substr(at, end - at);
    at = end + 1;
    if (first) {
      r.type = field_text::Trim(field);
      first = false;
      if (r.type.size() != 2 || !IsUpper(r.type[0]) || !IsUpper(r.type[1])) return std::nullopt;
      continue;
    }
    if (field.starts_with("--")) {
      // The note runs to the end of the line, commas and all.
      const char* from = field.data() + 2;
      r.note = field_text::Trim(
          std::string_view(from, static_cast<std::size_t>(line.data() + line.size() - from)));
      break;
    }
    field = field_text::Trim(field);
    if (field.empty()) continue;
    std::size_t headerLength = 0;
    while (headerLength < 2 && headerLength < field.size() && IsUpper(field[headerLength])) ++headerLength;
    if (headerLength == 0) return std::nullopt;
    r.fields.emplace(std::string(field.substr(0, headerLength)), field_text::Trim(field.substr(headerLength)));
  }
  return r;
}

class Rw5Reader {
 public:
  FieldBookRead Read(std::string_view bytes) {
    result_.book.format = FieldBookFormat::Rw5;
    result_.book.angleUnit = AngleUnit::Dms;
    result_.book.distanceUnit = distanceUnit_;
    std::size_t lineNumber = 0;
    ForEachLine(bytes, [&](std::string_view line) {
      ++lineNumber;
      if (result_.error || field_text::Trim(line).empty()) return;
      line_ = lineNumber;
      ReadRecord(line);
    });
    if (!result_.error && !anyRecord_) Fail(1, "文件中没有 RW5 记录");
    if (!result_.error) {
      if (auto error = ResolvePositions(result_.book)) result_.error = error;
    }
    return std::move(result_);
  }

 private:
  void Fail(std::size_t line, std::string reason) {
    if (!result_.error) result_.error = FieldBookError{line, std::move(reason)};
  }

  std::optional<double> Value(const Record& r, std::string_view header, std::string_view what) {
    const auto it = r.fields.find(header);
    if (it == r.fields.end()) return std::nullopt;
    const std::optional<double> v = field_text::Number(it->second);
    if (!v) Fail(line_, field_text::NotANumber(what, it->second));
    return v;
  }

  std::optional<double> Length(const Record& r, std::string_view header, std::string_view what) {
    const auto v = Value(r, header, what);
    if (!v) return std::nullopt;
    return MetresOf(*v, distanceUnit_);
  }

  std::optional<double> Angle(const Record& r, std::string_view header, std::string_view what) {
    const auto v = Value(r, header, what);
    if (!v) return std::nullopt;
    const double radians = RadiansOf(*v, angleUnit_);
    if (!field_text::IsCircleAngle(radians)) {
      Fail(line_, field_text::AngleOutOfRange(what));
      return std::nullopt;
    }
    return radians;
  }

  std::string Text(const Record& r, std::string_view header) {
    const auto it = r.fields.find(header);
    return it == r.fields.end() ? std::string() : std::string(it->second);
  }

  cogo::StationSetup& StationNamed(const std::string& name) {
    auto& stations = result_.book.stations;
    if (stations.empty() || (!name.empty() && stations.back().name != name)) {
      cogo::StationSetup& s = stations.emplace_back();
      s.name = name;
      s.line = line_;
    }
    return stations.back();
  }

  std::optional<cogo::Position> Position(const Record& r) {
    const auto n = Length(r, "N", "北坐标");
    const auto e = Length(r, "E", "东坐标");
    const auto z = Length(r, "EL", "高程");
    if (result_.error || (!n && !e)) return std::nullopt;
    if (!n || !e) {
      Fail(line_, "坐标不全（需要 N 和 E）");
      return std::nullopt;
    }
    return cogo::Position{*n, *e, z.value_or(0.0), z.has_value()};
  }

  void ReadMode(const Record& r) {
    const std::string un = Text(r, "UN");
    if (un == "0") distanceUnit_ = DistanceUnit::UsSurveyFoot;
    else if (un == "1") distanceUnit_ = DistanceUnit::Metre;
    else if (un == "2") distanceUnit_ = DistanceUnit::InternationalFoot;
    else if (!un.empty()) return Fail(line_, "距离单位代码 UN" + un + " 未知（应为 0、1 或 2）");
    const std::string au = Text(r, "AU");
    if (au == "0") angleUnit_ = AngleUnit::Dms;
    else if (au == "1") angleUnit_ = AngleUnit::Gon;
    else if (!au.empty()) return Fail(line_, "角度单位代码 AU" + au + " 未知（应为 0 或 1）");
    const std::string ad = Text(r, "AD");
    if (ad == "0") southAzimuths_ = false;
    else if (ad == "1") southAzimuths_ = true;
    else if (!ad.empty()) return Fail(line_, "方位角起算代码 AD" + ad + " 未知（应为 0 或 1）");
    result_.book.angleUnit = angleUnit_;
    result_.book.distanceUnit = distanceUnit_;
  }

  void ReadShot(const Record& r, cogo::Face face) {
    cogo::Pointing p;
    p.target = Text(r, "FP");
    if (p.target.empty()) p.target = Text(r, "BP");
    p.line = line_;
    if (p.target.empty()) return Fail(line_, "观测记录没有目标点号（FP）");
    const auto ar = Angle(r, "AR", "水平角");
    if (result_.error) return;
    if (!ar) return Fail(line_, "观测记录没有水平角（AR）");
    p.hz = *ar;
    p.zenith = Angle(r, "ZE", "天顶距");
    if (result_.error) return;
    if (!p.zenith) {
      if (const auto va = Value(r, "VA", "竖直角")) {
        const double zenith = cogo::kPi / 2.0 - RadiansOf(*va, angleUnit_);
        if (!field_text::IsCircleAngle(zenith)) return Fail(line_, field_text::AngleOutOfRange("竖直角"));
        p.zenith = zenith;
      }
      if (result_.error) return;
    }
    p.slope = Length(r, "SD", "斜距");
    p.horizontal = Length(r, "HD", "平距");
    p.heightDiff = Length(r, "CE", "高差");
    if (result_.error) return;
    if (p.slope && *p.slope <= 0) return Fail(line_, field_text::DistanceNotPositive("斜距"));
    if (p.horizontal && *p.horizontal <= 0) return Fail(line_, field_text::DistanceNotPositive("平距"));
    p.code = std::string(r.note);
    p.targetHeight = rodHeight_;
    p.face = face;
    StationNamed(Text(r, "OP")).pointings.push_back(std::move(p));
  }

  void ReadRecord(std::string_view line) {
    if (field_text::Trim(line).starts_with("--")) return;  // a comment line
    const std::optional<Record> record = SplitRecord(line);
    if (!record) {
      Fail(line_, anyRecord_ ? "记录格式不对" : "不是 RW5 文件：记录应以两个大写字母和逗号开头");
      return;
    }
    anyRecord_ = true;
    const Record& r = *record;
    if (r.type == "MO") return ReadMode(r);
    if (r.type == "OC") {
      cogo::StationSetup& s = result_.book.stations.emplace_back();
      s.name = Text(r, "OP");
      s.line = line_;
      if (s.name.empty()) return Fail(line_, "测站记录没有点号（OP）");
      s.position = Position(r);
      return;
    }
    if (r.type == "LS") {
      if (const auto hi = Length(r, "HI", "仪器高")) {
        if (!result_.book.stations.empty()) result_.book.stations.back().instrumentHeight = *hi;
      }
      if (const auto hr = Length(r, "HR", "棱镜高")) rodHeight_ = *hr;
      return;
    }
    if (r.type == "BK") {
      cogo::Backsight b;
      b.name = Text(r, "BP");
      b.line = line_;
      if (b.name.empty()) return Fail(line_, "后视记录没有后视点号（BP）");
      b.azimuth = Angle(r, "BS", "后视方位角");
      if (b.azimuth && southAzimuths_) b.azimuth = cogo::NormalizeAngle(*b.azimuth + cogo::kPi);
      b.circle = Angle(r, "BC", "后视水平度盘读数");
      if (result_.error) return;
      StationNamed(Text(r, "OP")).backsights.push_back(std::move(b));
      return;
    }
    if (r.type == "SS" || r.type == "TR" || r.type == "FD" || r.type == "BD") {
      return ReadShot(r, r.type == "FD" || r.type == "BD" ? cogo::Face::One : cogo::Face::Unknown);
    }
    if (r.type == "FR" || r.type == "BR") return ReadShot(r, cogo::Face::Two);
    if (r.type == "SP") {
      const std::string name = Text(r, "PN");
      if (name.empty()) return Fail(line_, "点记录没有点号（PN）");
      const auto p = Position(r);
      if (result_.error) return;
      if (!p) return Fail(line_, "点记录没有坐标");
      result_.book.points.push_back(KnownPoint{name, std::string(r.note), *p, line_});
      return;
    }
  }

  FieldBookRead result_;
  std::size_t line_ = 0;
  bool anyRecord_ = false;
  bool southAzimuths_ = false;
  AngleUnit angleUnit_ = AngleUnit::Dms;
  // A file without a mode record is taken in metres, the units this
  // program's jobs hold.
  DistanceUnit distanceUnit_ = DistanceUnit::Metre;
  double rodHeight_ = 0.0;
};

}  // namespace

FieldBookRead ReadRw5(std::string_view bytes) {
  Rw5Reader reader;
  return reader.Read(bytes);
}

}  // namespace ostrel
