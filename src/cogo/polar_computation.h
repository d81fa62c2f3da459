#pragma once
// From set-ups to points: the orientation of each set-up from its
// backsights, the polar points it measured, and the checks a surveyor
// files with them (backsight residuals and distances, two-face errors,
// targets measured more than once).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cogo/station_setup.h"

namespace ostrel::cogo {

inline constexpr double kEarthRadius = 6371000.0;
inline constexpr double kDefaultRefraction = 0.13;

// The limits past which a check is flagged.
struct Tolerances {
  double orientationSeconds = 30.0;       // a backsight's residual
  double backsightDistanceMetres = 0.020; // measured against computed
  double collimationSeconds = 60.0;       // half the face difference of Hz
  double indexSeconds = 60.0;             // half the zenith sum's excess over 360 degrees
  double repeatMetres = 0.020;            // a repeated target's spread about its mean
};

struct ComputeOptions {
  // The refraction coefficient k; nothing: no curvature and refraction.
  std::optional<double> refraction = kDefaultRefraction;
  double earthRadius = kEarthRadius;
  Tolerances tolerances;
};

// The height that the earth's curvature less refraction adds over the
// horizontal distance d: (1 - k) d^2 / 2R; 0 without k.
double CurvatureAndRefraction(double d, std::optional<double> k, double earthRadius);

struct PolarResult {
  double d = 0.0;   // horizontal distance
  double dh = 0.0;  // instrument axis to target: S cos Z, with curvature and refraction
  Position position;
};

// A polar point: D = S sin Z; E = E0 + D sin a, N = N0 + D cos a;
// H = H0 + i + S cos Z + (1 - k) D^2 / 2R - t.
PolarResult PolarPoint(const Position& station, double instrumentHeight, double azimuth,
                       double zenith, double slope, double targetHeight,
                       std::optional<double> k, double earthRadius = kEarthRadius);

struct BacksightCheck {
  std::string name;
  double azimuth = 0.0;       // from the coordinates, or as given
  double reading = 0.0;       // circle reading on it
  double orientation = 0.0;   // azimuth - reading
  std::optional<double> distance;  // from the coordinates
  std::optional<double> measured;  // horizontal distance measured to it
  double weight = 1.0;
  double residualSeconds = 0.0;    // this orientation less the mean
  std::optional<double> residualMillimetres;  // at the backsight's distance
  bool residualFlagged = false;
  bool distanceFlagged = false;
  std::size_t line = 0;
};

// Face one and face two of one target meaned.
struct FaceCheck {
  double collimationSeconds = 0.0;
  std::optional<double> indexSeconds;
  bool collimationFlagged = false;
  bool indexFlagged = false;
};

struct ComputedPoint {
  std::string name;
  std::string code;
  std::size_t line = 0;
  double hz = 0.0;  // face-one reading (meaned over both faces)
  std::optional<double> zenith;
  std::optional<double> slope;
  double azimuth = 0.0;
  double d = 0.0;
  std::optional<double> dh;
  Position position;
  std::optional<FaceCheck> faces;
};

// A pointing that gives no point: no distance measured.
struct Direction {
  std::string name;
  std::size_t line = 0;
  double azimuth = 0.0;
};

struct StationResult {
  std::string name;
  std::size_t line = 0;
  Position position;
  double instrumentHeight = 0.0;
  // No backsight: the circle was taken as oriented (its readings are azimuths).
  bool assumedOriented = false;
  double orientation = 0.0;
  std::vector<BacksightCheck> backsights;
  std::vector<ComputedPoint> points;
  std::vector<Direction> directions;
};

// A target computed more than once (from one set-up or several).
struct RepeatCheck {
  std::string name;
  std::size_t count = 0;
  double spreadMetres = 0.0;  // largest distance of one result from their mean
  bool flagged = false;       // past the tolerance: the first result is kept
  Position kept;
};

struct FinalPoint {
  std::string name;
  std::string code;
  Position position;
};

struct Computation {
  std::vector<StationResult> stations;
  std::vector<RepeatCheck> repeats;
  // One per target, in the order first computed.
  std::vector<FinalPoint> points;
  std::size_t flagCount = 0;
};

// A set-up the computation cannot use: it names the set-up's line.
struct ComputeError {
  std::size_t line = 0;
  std::string reason;  // UTF-8
};

struct ComputeOutcome {
  Computation computation;
  std::optional<ComputeError> error;
};

ComputeOutcome Compute(const std::vector<StationSetup>& stations, const ComputeOptions& options);

}  // namespace ostrel::cogo
