#pragma once
// A field book: what another instrument's file, or our instrument's raw
// blocks, recorded of a day's work, read once into typed values. Its set-ups
// hold angles in radians and lengths in metres (cogo/station_setup.h); the
// units the file gave them in are kept so that the report can say them.
// Names and codes are the file's bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cogo/station_setup.h"

namespace ostrel {

enum class FieldBookFormat { Gsi, Sdr33, Rw5, Tsm };

// Units a file states its angles and distances in.
enum class AngleUnit { Dms, Gon, Degrees, Mil, Seconds };
enum class DistanceUnit { Metre, InternationalFoot, UsSurveyFoot };

inline constexpr double kMetresPerInternationalFoot = 0.3048;
inline constexpr double kMetresPerUsSurveyFoot = 1200.0 / 3937.0;

double MetresOf(double value, DistanceUnit unit);
// `value` in `unit` as radians; DMS is DDD.MMSS (1.3030 is 1 degree 30' 30"),
// mil 6400 to the circle.
double RadiansOf(double value, AngleUnit unit);

// A coordinate record of the file.
struct KnownPoint {
  std::string name;
  std::string code;
  cogo::Position position;
  std::size_t line = 0;
};

struct FieldBook {
  FieldBookFormat format = FieldBookFormat::Gsi;
  AngleUnit angleUnit = AngleUnit::Dms;
  DistanceUnit distanceUnit = DistanceUnit::Metre;
  std::vector<cogo::StationSetup> stations;
  std::vector<KnownPoint> points;
};

// Where a file could not be read: its 1-based line (or, for raw blocks,
// block) and why, in UTF-8.
struct FieldBookError {
  std::size_t line = 0;
  std::string reason;
};

struct FieldBookRead {
  FieldBook book;
  std::optional<FieldBookError> error;
};

// Every set-up given its coordinates from the file's coordinate records
// where its own record gave none, and so every backsight named without
// coordinates or azimuth; an error names the first set-up or backsight
// that still has neither.
std::optional<FieldBookError> ResolvePositions(FieldBook& book);

// The set-ups' pointings counted, for limits and progress.
std::size_t PointingCount(const FieldBook& book);

}  // namespace ostrel
