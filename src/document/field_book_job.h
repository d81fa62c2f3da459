#pragma once
// Field books into jobs: the coordinate records of a GSI, SDR33 or RW5
// file as points (Import), and the points computed from a field book or a
// raw-data file (Compute), with the report of the computation. The
// window and the command-line tool share these.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "cogo/polar_computation.h"
#include "document/job.h"
#include "document/job_prompts.h"
#include "observations/field_book.h"

namespace ostrel {

// A field book that cannot be read: what() names the file, the line (or
// the block of a raw-data file) and why (UTF-8).
class FieldBookFileError : public std::runtime_error {
 public:
  FieldBookFileError(const std::string& path, FieldBookFormat format, const FieldBookError& error);
  std::size_t Line() const { return line_; }

 private:
  std::size_t line_;
};

// The file read as `format`. Names and codes become GBK: a file in UTF-8
// (its byte order mark, or non-ASCII text that is all valid UTF-8) is
// converted, any other is taken as GBK bytes. Throws FileError (a file too
// large included) or FieldBookFileError.
FieldBook ReadFieldBookFile(const std::string& path, FieldBookFormat format);

// Points for a job: point record lines (GBK), at most kMaxPoints, names and
// codes cut to the record line's 8 bytes, never half a character.
struct FieldBookPoints {
  std::vector<std::string> lines;
  std::vector<std::string> shortened;  // the names (and codes) cut, UTF-8
  std::size_t beyondLimit = 0;         // points past kMaxPoints, left out
};

// The file's coordinate records.
FieldBookPoints KnownPointLines(const FieldBook& book);
// The computed points, one per target.
FieldBookPoints ComputedPointLines(const cogo::Computation& computation);

// Tells `messages` of the names cut (caption "警告") and the points left
// out past the limit (PointsLeftOut, naming `source`).
void TellFieldBookPoints(const FieldBookPoints& points, JobMessages& messages,
                         const std::string& source);

// Import of a field book's coordinate records in the window: the job's
// points replaced by them as Import replaces them (the table, panel 1, the
// current cell, untitled and changed), the names cut and the points left
// out told. A file that cannot be read shows "导入错误！" and is thrown on
// (the table is then empty).
void ImportFieldBookFile(Job& job, JobMessages& messages, const std::string& path,
                         FieldBookFormat format);

}  // namespace ostrel
