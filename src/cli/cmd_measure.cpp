// ostrel measure INPUT NAME NAME...: the figures the plan view shows for
// the points it measures, one line per figure, for scripts to read. Two
// names: the horizontal distance, the grid bearing from the first to the
// second and the height difference; three or more: the area (square metres
// and 亩) and the perimeter of the polygon through them in the order named.
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/job.h"
#include "document/measure.h"
#include "document/plan_geometry.h"

namespace ostrel::cli {

namespace {

void PrintMeasureUsage(std::ostream& err) {
  err << "usage: ostrel measure INPUT NAME NAME...\n"
         "  INPUT: a point job (.BDT/.bdt); NAME: a point's name as in the table\n"
         "  two names: distance, bearing and dz; three or more: area_m2, area_mu and perimeter\n";
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

struct NamedPoint {
  GroundPos at;
  std::optional<double> z;
};

// The one row named `name` (UTF-8), with numbers for N and E; otherwise a
// message on `err`.
std::optional<NamedPoint> FindPoint(const PointTable& table, const std::string& name, std::ostream& err) {
  const std::string wanted = Utf8ToGbk(name);
  std::vector<int> rows;
  for (int row = 1; row < table.RowCount(); ++row) {
    if (Trim(table.Cell(kColName, row)) == Trim(wanted)) rows.push_back(row);
  }
  if (rows.empty()) {
    err << "ostrel: no point is named " << name << '\n';
    return std::nullopt;
  }
  if (rows.size() > 1) {
    // Figures for the wrong one of two points would look right and be wrong.
    err << "ostrel: more than one point is named " << name << " (rows";
    for (const int row : rows) err << ' ' << row;
    err << ")\n";
    return std::nullopt;
  }
  const int row = rows.front();
  const std::optional<double> n = ParseCoordinate(table.Cell(kColN, row));
  const std::optional<double> e = ParseCoordinate(table.Cell(kColE, row));
  if (IsOutsideSurvey(table.Cell(kColN, row)) || IsOutsideSurvey(table.Cell(kColE, row))) {
    err << "ostrel: point " << name << " (row " << row << ") has an N or E beyond any survey's coordinates"
        << " (more than " << kSurveyCoordinateLimit / 1000 << " km from 0)\n";
    return std::nullopt;
  }
  if (!n || !e) {
    err << "ostrel: point " << name << " (row " << row << ") has no N or E to measure from\n";
    return std::nullopt;
  }
  // A height past any survey's is no height: dz is not given, and the
  // point is named.
  if (IsOutsideSurvey(table.Cell(kColZ, row))) {
    err << "ostrel: point " << name << " (row " << row << ") has a Z beyond any survey's coordinates; no dz\n";
  }
  return NamedPoint{{*n, *e}, ParseCoordinate(table.Cell(kColZ, row))};
}

}  // namespace

int RunMeasure(const std::vector<std::string>& args, Streams io) {
  if (args.size() < 3 || args[0].empty()) {
    PrintMeasureUsage(io.err);
    return kExitUsage;
  }
  try {
    Job job;
    StreamMessages messages(io.err);
    if (!OpenPointJob(job, messages, args[0], io)) return kExitFailure;
    std::vector<NamedPoint> points;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::optional<NamedPoint> p = FindPoint(job.Table, args[i], io.err);
      if (!p) return kExitFailure;
      points.push_back(*p);
    }
    if (points.size() == 2) {
      const NamedPoint& a = points[0];
      const NamedPoint& b = points[1];
      const std::optional<double> bearing = GridBearing(a.at, b.at);
      io.out << "distance " << FormatFixed(HorizontalDistance(a.at, b.at), 3) << '\n'
             << "bearing " << (bearing ? FormatDms(*bearing) : "-") << '\n'
             << "dz " << (a.z && b.z ? FormatFixed(*b.z - *a.z, 3, true) : "-") << '\n';
    } else {
      std::vector<GroundPos> corners;
      for (const NamedPoint& p : points) corners.push_back(p.at);
      const PolygonFigures figures = MeasurePolygon(corners);
      io.out << "area_m2 " << FormatFixed(figures.area, 3) << '\n'
             << "area_mu " << FormatFixed(figures.area / kSquareMetresPerMu, 4) << '\n'
             << "perimeter " << FormatFixed(figures.perimeter, 3) << '\n';
      if (figures.sidesCross)
        io.err << "ostrel: sides of the polygon cross, so its area is not that of one parcel\n";
    }
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
