#pragma once
// What one set-up of the instrument measured, as plain geometric values:
// angles in radians, lengths in metres, whatever the field book held. The
// field-book readers fill these; the computation (polar_computation.h)
// turns them into points. Nothing here knows a file format.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::cogo {

// A position: northing, easting and height. A point without a height
// (hasZ false) still has N and E.
struct Position {
  double n = 0.0;
  double e = 0.0;
  double z = 0.0;
  bool hasZ = true;
};

// Which face of the telescope a pointing was taken in. Unknown is decided
// from the zenith angle: past 180 degrees is face two.
enum class Face { Unknown, One, Two };

// One pointing at a target: the horizontal circle reading, and as far as
// measured the zenith angle and the slope distance, or the horizontal
// distance and the height difference (instrument axis to target).
struct Pointing {
  std::string target;
  std::string code;
  double hz = 0.0;
  std::optional<double> zenith;
  std::optional<double> slope;
  std::optional<double> horizontal;
  std::optional<double> heightDiff;
  double targetHeight = 0.0;
  Face face = Face::Unknown;
  // Where in its file the pointing was read (a line or a block, 1-based).
  std::size_t line = 0;
};

// A known point or direction the circle is oriented on: its coordinates or
// its azimuth, and the circle reading on it when the file gives one (else
// the reading of a pointing at it from the same set-up is taken).
struct Backsight {
  std::string name;
  std::optional<Position> position;
  std::optional<double> azimuth;
  std::optional<double> circle;
  std::size_t line = 0;
};

struct StationSetup {
  std::string name;
  std::string code;
  std::optional<Position> position;
  double instrumentHeight = 0.0;
  std::vector<Backsight> backsights;
  std::vector<Pointing> pointings;
  std::size_t line = 0;
};

}  // namespace ostrel::cogo
