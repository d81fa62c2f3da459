#pragma once
// Writers and readers of the exchange formats: one point record line in,
// the text of one point out (writers), or one input line in, one point record
// line out (readers). All texts are GBK bytes, written as they stand: no
// writer reformats, rounds or checks a number.
//
// The comma-separated readers of .pts, SV300 and CASS5.X lines live in
// exchange/comma_reader.h.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/user_defined_format.h"

namespace ostrel {

// ---- Writers: each takes one point record line (fields read trimmed) ----

// name,E,N,Z,code  (Topcon GTS-700/600/800 points)
std::string FormatPtsLine(std::string_view line);
// name CR LF code CR LF N CR LF E CR LF Z CR LF  (SCS2002: five lines, ended)
std::string FormatScs2002Group(std::string_view line);
// name,code,N,E,Z  (SV300; the file puts the sequence number and a comma first)
std::string FormatSv300Line(std::string_view line);
// name,code,E,N,Z  (CASS5.X)
std::string FormatCassLine(std::string_view line);
// "name","N","E","Z" and, only for a non-empty code, ,"code". Quotes inside
// a field are left as they are.
std::string FormatCsvLine(std::string_view line);
// The POINT (layer "point") and TEXT (layer "PT#", height 0.2, the name)
// entities of one point at X = E, Y = N, Z = Z; without the final line end.
std::string FormatDxfPoint(std::string_view line);
// The same with another text height (the DXF file with a header).
std::string FormatDxfPoint(std::string_view line, std::string_view textHeight);
// The fields in the format's order, joined by commas; an empty fifth field
// adds nothing, not even its comma; with AddSequence the sequence number
// and a comma come first.
std::string FormatUserDefinedLine(int sequence, std::string_view line,
                                  const UserDefinedFormat& format);

// The DXF file holds only an ENTITIES section. The tail has no line end.
inline constexpr std::string_view kDxfHead = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
inline constexpr std::string_view kDxfTail = "0\r\nENDSEC\r\n0\r\nEOF";

// The formats Export writes. Which entry of a file dialog stands for which
// format is the dialog's business; here a format is only a value.
enum class ExportFormat {
  Pts,
  Scs2002,
  Sv300,
  Cass,
  Csv,
  Dxf,
  UserDefined,
  // The DXF file with a HEADER section (exchange/dxf_header.h).
  DxfHeader,
  // LandXML 1.2 (exchange/landxml.h).
  LandXml,
  // Coordinates as Leica and Sokkia instruments load them
  // (exchange/instrument_points.h).
  Gsi16,
  Sdr33,
};

// The formats Import reads.
enum class ImportFormat { Pts, Scs2002, Sv300, Cass, Csv, LandXml };

// Whether the point of record line `line` can be written in `format`: for
// DXF (either kind) and LandXML its coordinates must be numbers
// (HasNumberCoordinates), for GSI-16 and SDR33 numbers that fit their
// words (FitsGsi16, FitsSdr33); every other format writes any text.
bool FormatCanWrite(ExportFormat format, std::string_view line);

// The whole export file for `lines` (point record lines) in `format`.
// `user` is used only for ExportFormat::UserDefined. LandXML and SDR33 are
// stamped with the present time.
std::string BuildExportFile(const std::vector<std::string>& lines, ExportFormat format,
                            const UserDefinedFormat& user);

// ---- Coordinates that are numbers ----

// Whether a coordinate text is a number as DXF readers and this program's
// own readers take it: the whole text is a sign, digits with an optional
// decimal point and an optional exponent (IsNumberText), of finite value.
bool IsCoordinateNumber(std::string_view text);

// Whether the N, E and Z of a point record line are numbers. An empty Z
// passes: the table writes it as "0.000", the DXF writer as empty text.
bool HasNumberCoordinates(std::string_view line);

// ---- Readers ----

// One CSV line: fields name, N, E, Z, code. Blanks outside quotes separate
// fields too; "" inside quotes stands for one quote; an empty coordinate
// becomes "0.000". Names and codes are cut to 8 bytes; coordinates are fitted
// into 11 by FitNumberText (a number with an exponent keeps it).
std::string ParseCsvLine(std::string_view line);

// The fields of a CSV line as the splitting rule finds them (before the
// field meanings are applied).
std::vector<std::string> SplitCsvFields(std::string_view line);

// An SCS2002 file as lines: the point count, five lines per point (name,
// code, N, E, Z) and a last line "E". Returns the point record lines (at
// most 15999), or nothing when the file does not have that shape.
std::optional<std::vector<std::string>> ReadScs2002Lines(const std::vector<std::string>& fileLines);

// A coordinate of an SCS2002 file: the number at the start of the text
// (0 when there is none, and 0 outside -1000000 ... 10000000) written with
// exactly three decimals.
std::string Scs2002Coordinate(std::string_view text);

}  // namespace ostrel
