#pragma once
// LandXML 1.2 point files, the exchange of civil and survey software.
//
// Written: the LandXML root (namespace, version 1.2, the date and time of
// writing), Units (metric: metres, square and cubic metres, Celsius,
// millibars, decimal degrees) and Application, then one CgPoints holding a
// CgPoint per point: its name, and its code in both `code` and `desc` (left
// out when the code is empty), with the text "N E Z". The file is UTF-8 and
// says so; the texts of the job are GBK and are converted.
//
// Read: every CgPoint under a CgPoints of a LandXML root, in file order
// (prefixed element names are taken by their local name). Names and codes
// come back to GBK, cut to 8 bytes at a whole character; the code is
// `code`, else `desc`. A point without `name` takes its `oID`, else its
// place among the points. A point whose text is empty and that names another
// by `pntRef` takes that point's coordinates. N and E are needed, Z may be
// left out (0.000); each is fitted into 11 bytes, a long decimal rounded to
// the decimals that fit (FitCoordinateRounded).
//
// The reader is built for files from anywhere: a document type declaration
// (the door to entity expansion and external entities) is refused, and no
// entity but XML's five and character references is ever expanded. Input
// size is the caller's bound (the 256 MiB of every read file).
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Whether this build reads and writes LandXML (the Windows build leaves the
// XML library out).
bool LandXmlAvailable();

// When the file is written: xs:date "YYYY-MM-DD" and xs:time "HH:MM:SS".
struct LandXmlStamp {
  std::string date;
  std::string time;
};
LandXmlStamp LandXmlStampNow();

// The whole file for `lines` (point record lines whose N, E and Z are
// numbers: HasNumberCoordinates), UTF-8.
std::string BuildLandXmlFile(const std::vector<std::string>& lines, const LandXmlStamp& stamp);

// A file the reader cannot take: the 1-based line of the file where the
// fault is (0 when it has none) and the reason (UTF-8).
class LandXmlError : public std::runtime_error {
 public:
  LandXmlError(std::size_t line, const std::string& reason)
      : std::runtime_error(reason), line_(line) {}
  std::size_t Line() const { return line_; }

 private:
  std::size_t line_;
};

struct LandXmlPoints {
  std::vector<std::string> lines;  // point record lines, the first kMaxPoints
  std::size_t total = 0;           // points in the file
};

// The points of `bytes`, or nothing when they are well-formed XML but not
// LandXML. Throws LandXmlError for XML it cannot read (not well-formed, a
// document type declaration, a point without usable coordinates, lengths
// in another unit than the metre).
std::optional<LandXmlPoints> ReadLandXmlPoints(std::string_view bytes);

}  // namespace ostrel
