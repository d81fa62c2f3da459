#pragma once
// The computation as a plain-text report a surveyor can file: the options
// and tolerances used, then per set-up its coordinates, orientation,
// backsight residuals and checks, and per point the observation, D, dH and
// N E Z; targets measured more than once; and at the end every flagged
// check again. UTF-8, lines ending in '\n'. Names and codes are GBK bytes
// (shown converted).
#include <string>

#include "cogo/polar_computation.h"
#include "observations/field_book.h"

namespace ostrel {

struct ReportSource {
  std::string fileName;  // UTF-8, as the user named it
  FieldBookFormat format = FieldBookFormat::Gsi;
  AngleUnit angleUnit = AngleUnit::Dms;
  DistanceUnit distanceUnit = DistanceUnit::Metre;
};

std::string ComputationReport(const ReportSource& source, const cogo::ComputeOptions& options,
                              const cogo::Computation& computation);

// An angle in the unit the file used: DMS (and whole seconds) as
// 123°45'06.0", gon as 123.45670 gon, degrees as 123.456700°, mil as
// 1234.567 mil.
std::string AngleText(double radians, AngleUnit unit);

// The word said of a set-up without backsight.
inline constexpr const char* kAssumedOrientedWord = "未定向";

}  // namespace ostrel
