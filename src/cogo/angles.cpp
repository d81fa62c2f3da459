#include "cogo/angles.h"

#include <cmath>

namespace ostrel::cogo {

double NormalizeAngle(double radians) {
  double a = std::fmod(radians, kFullCircle);
  if (a < 0.0) a += kFullCircle;
  // fmod of a value just below a whole circle can round up to it.
  if (a >= kFullCircle) a -= kFullCircle;
  return a;
}

double AngleDifference(double radians) {
  double a = NormalizeAngle(radians);
  if (a > kPi) a -= kFullCircle;
  return a;
}

double AzimuthOf(double dn, double de) { return NormalizeAngle(std::atan2(de, dn)); }

}  // namespace ostrel::cogo
