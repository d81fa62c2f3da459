#include "observations/field_book.h"

#include <cmath>
#include <map>

#include "cogo/angles.h"

namespace ostrel {

double MetresOf(double value, DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::InternationalFoot:
      return value * kMetresPerInternationalFoot;
    case DistanceUnit::UsSurveyFoot:
      return value * kMetresPerUsSurveyFoot;
    case DistanceUnit::Metre:
      break;
  }
  return value;
}

double RadiansOf(double value, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::Dms: {
      // DDD.MMSS: the whole degrees, then two digits of minutes and the
      // seconds with their decimals. Rounded to a tenth of a millisecond
      // first, so that 1.3030 is not read as 1 degree 30' 29.9999".
      const double sign = value < 0 ? -1.0 : 1.0;
      const double scaled = std::round(std::abs(value) * 1e8);
      const double degrees = std::floor(scaled / 1e8);
      const double rest = scaled - degrees * 1e8;
      const double minutes = std::floor(rest / 1e6);
      const double seconds = (rest - minutes * 1e6) / 1e4;
      return sign * (degrees + minutes / 60.0 + seconds / 3600.0) * cogo::kPi / 180.0;
    }
    case AngleUnit::Gon:
      return value * cogo::kPi / 200.0;
    case AngleUnit::Degrees:
      return value * cogo::kPi / 180.0;
    case AngleUnit::Mil:
      return value * cogo::kPi / 3200.0;
    case AngleUnit::Seconds:
      return value / cogo::kSecondsPerRadian;
  }
  return value;
}

std::optional<FieldBookError> ResolvePositions(FieldBook& book) {
  // The first coordinate record of each name.
  std::map<std::string, const KnownPoint*> known;
  for (const KnownPoint& p : book.points) known.try_emplace(p.name, &p);
  for (cogo::StationSetup& s : book.stations) {
    if (!s.position) {
      const auto it = known.find(s.name);
      if (it == known.end()) return FieldBookError{s.line, "测站 " + s.name + " 没有坐标"};
      s.position = it->second->position;
    }
    for (cogo::Backsight& b : s.backsights) {
      if (b.position || b.azimuth) continue;
      const auto it = known.find(b.name);
      if (it == known.end()) {
        return FieldBookError{b.line, "后视点 " + b.name + " 既无坐标也无方位角"};
      }
      b.position = it->second->position;
    }
  }
  return std::nullopt;
}

std::size_t PointingCount(const FieldBook& book) {
  std::size_t n = 0;
  for (const cogo::StationSetup& s : book.stations) n += s.pointings.size();
  return n;
}

}  // namespace ostrel
