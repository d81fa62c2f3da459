#pragma once
// Angles of the computation: radians inside, seconds of arc in the checks.
namespace ostrel::cogo {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kFullCircle = 2.0 * kPi;
inline constexpr double kSecondsPerRadian = 648000.0 / kPi;

// The angle brought into [0, 2 pi).
double NormalizeAngle(double radians);
// The angle brought into (-pi, pi]: a difference of directions.
double AngleDifference(double radians);
// The azimuth (clockwise from north, [0, 2 pi)) of the line dn, de.
double AzimuthOf(double dn, double de);

}  // namespace ostrel::cogo
