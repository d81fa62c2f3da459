#include "gis/grid_points.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/gbk.h"
#include "base/number_text.h"
#include "base/point_record_line.h"
#include "exchange/data_format.h"

namespace ostrel::gis {

namespace {

double ReadNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool Inside(const AreaOfUse& area, LonLat p, double margin) {
  if (p.lat < area.south - margin || p.lat > area.north + margin) return false;
  if (area.west <= area.east) return p.lon >= area.west - margin && p.lon <= area.east + margin;
  // An area across the antimeridian.
  return p.lon >= area.west - margin || p.lon <= area.east + margin;
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string AreaText(const AreaOfUse& area) {
  return (area.name.empty() ? std::string() : area.name + "，") + "经度 " + Degrees(area.west) + "° 至 " +
         Degrees(area.east) + "°，纬度 " + Degrees(area.south) + "° 至 " + Degrees(area.north) + "°";
}

std::string OutsideMessage(const CoordinateSystem& system, const AreaOfUse& area,
                           const std::vector<std::string>& names) {
  return "下列点远在所选坐标系 " + system.Name() + " 的使用范围（" + AreaText(area) +
         "）之外，坐标系可能选错了：\n" + NameList(names);
}

}  // namespace

GridPoints PointsOfLines(const std::vector<std::string>& lines) {
  GridPoints result;
  result.points.reserve(lines.size());
  for (const std::string& line : lines) {
    if (!HasNumberCoordinates(line)) {
      result.leftOut.push_back(RecordLineName(line));
      continue;
    }
    const RecordLineFields f = ReadRecordLineFields(line);
    GridPoint p;
    p.name = std::string(f.name);
    p.code = std::string(f.code);
    p.nText = std::string(f.n);
    p.eText = std::string(f.e);
    p.zText = std::string(f.z);
    p.n = ReadNumber(p.nText);
    p.e = ReadNumber(p.eText);
    if (!p.zText.empty()) p.z = ReadNumber(p.zText);
    result.points.push_back(std::move(p));
  }
  return result;
}

std::string CoordinateText(double value) {
  for (int decimals = 3; decimals >= 0; --decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::string_view(text) == "-0.000") std::snprintf(text, sizeof text, "0.000");
    if (std::strlen(text) <= kNumberFieldWidth) return text;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.4E", value);
  return FitNumberText(text, kNumberFieldWidth);
}

std::string NameList(const std::vector<std::string>& utf8Names, std::size_t shown) {
  std::string list;
  for (std::size_t i = 0; i < utf8Names.size() && i < shown; ++i) {
    if (i > 0) list += "、";
    list += utf8Names[i];
  }
  if (utf8Names.size() > shown) list += " 等，共 " + std::to_string(utf8Names.size()) + " 个";
  return list;
}

std::vector<std::string> CheckFit(const CoordinateSystem& system, const std::vector<GridPoint>& points) {
  std::vector<std::string> problems;
  // Numbers past any survey's coordinates have no zone and no place.
  std::vector<std::string> absurd;
  for (const GridPoint& p : points) {
    const bool zOut = p.z && !(std::abs(*p.z) <= kSurveyCoordinateLimit);
    if (!(std::abs(p.n) <= kSurveyCoordinateLimit) || !(std::abs(p.e) <= kSurveyCoordinateLimit) || zOut) {
      absurd.push_back(GbkToUtf8(p.name));
    }
  }
  if (!absurd.empty()) {
    problems.push_back("下列点的坐标超出任何测量的范围（绝对值大于 " +
                       std::to_string(static_cast<long long>(kSurveyCoordinateLimit)) + " 米）：\n" +
                       NameList(absurd));
    return problems;
  }
  if (const std::optional<int> zone = system.ZonePrefix()) {
    std::vector<std::string> wrong;
    for (const GridPoint& p : points) {
      if (std::floor(p.e / 1e6) != *zone) wrong.push_back(GbkToUtf8(p.name));
    }
    if (!wrong.empty()) {
      problems.push_back("所选坐标系 " + system.Name() + " 的 E 值以带号 " + std::to_string(*zone) +
                         " 开头，下列点的 E 值的带号不是 " + std::to_string(*zone) + "：\n" +
                         NameList(wrong));
    }
  } else if (system.HasPlainEastings()) {
    std::vector<std::string> wrong;
    int seenZone = 0;
    for (const GridPoint& p : points) {
      if (std::abs(p.e) >= 1e6) {
        wrong.push_back(GbkToUtf8(p.name));
        if (seenZone == 0) seenZone = static_cast<int>(std::floor(std::abs(p.e) / 1e6));
      }
    }
    if (!wrong.empty()) {
      problems.push_back("所选坐标系 " + system.Name() + " 的 E 值不带带号，下列点的 E 值前面有带号（如 " +
                         std::to_string(seenZone) + "），请选择带带号的坐标系（第 " +
                         std::to_string(seenZone) + " 带）：\n" + NameList(wrong));
    }
  }
  // Eastings in the wrong zone lie outside the area as well: told once.
  if (!problems.empty()) return problems;
  const std::optional<AreaOfUse> area = system.Area();
  if (!area) return problems;
  std::vector<std::string> outside;
  for (const GridPoint& p : points) {
    const std::optional<LonLat> at = system.ToWgs84({p.n, p.e});
    if (!at || !Inside(*area, *at, kFarOutsideDegrees)) outside.push_back(GbkToUtf8(p.name));
  }
  if (!outside.empty()) problems.push_back(OutsideMessage(system, *area, outside));
  return problems;
}

std::vector<std::string> CheckArea(const CoordinateSystem& system, const std::vector<LonLat>& positions,
                                   const std::vector<std::string>& names) {
  std::vector<std::string> problems;
  const std::optional<AreaOfUse> area = system.Area();
  if (!area) return problems;
  std::vector<std::string> outside;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (!Inside(*area, positions[i], kFarOutsideDegrees)) outside.push_back(i < names.size() ? names[i] : "");
  }
  if (!outside.empty()) problems.push_back(OutsideMessage(system, *area, outside));
  return problems;
}

}  // namespace ostrel::gis
