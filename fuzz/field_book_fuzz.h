#pragma once
// What every field-book fuzz target does with the bytes: the reader, then,
// for a book it accepts, the computation, its report and the job's point
// lines, as `ostrel compute` and `ostrel import` take them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cogo/polar_computation.h"
#include "document/field_book_job.h"
#include "observations/computation_report.h"
#include "observations/field_book_reader.h"

namespace ostrel::fuzz {

inline int FuzzFieldBook(FieldBookFormat format, const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FieldBookRead read = ReadFieldBook(format, bytes);
  if (read.error) {
    // An error always names where it is, from the first line or block on.
    if (read.error->line == 0 || read.error->reason.empty()) __builtin_trap();
    return 0;
  }
  (void)KnownPointLines(read.book);
  for (const bool refraction : {true, false}) {
    cogo::ComputeOptions options;
    if (!refraction) options.refraction.reset();
    const cogo::ComputeOutcome outcome = cogo::Compute(read.book.stations, options);
    if (outcome.error) {
      if (outcome.error->line == 0) __builtin_trap();
      continue;
    }
    std::size_t points = 0;
    for (const cogo::StationResult& s : outcome.computation.stations) points += s.points.size();
    if (points > PointingCount(read.book) || outcome.computation.points.size() > points) __builtin_trap();
    (void)ComputedPointLines(outcome.computation);
    (void)ComputationReport(ReportSource{"fuzz", format, read.book.angleUnit, read.book.distanceUnit}, options,
                            outcome.computation);
  }
  return 0;
}

}  // namespace ostrel::fuzz
