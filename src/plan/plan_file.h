#pragma once
// The plan as a file, drawn by the same renderer as the window: a picture
// fitted as its "fit all" fits, SVG (labels as text elements) or PNG; or a
// page to a map scale with a title block, PDF.
#include <QSize>
#include <QString>
#include <stdexcept>
#include <string>

#include "document/job.h"

namespace ostrel {

enum class PlanFileKind { None, Svg, Png, Pdf };

// By the path's extension, in any letter case: ".svg", ".png" or ".pdf".
PlanFileKind PlanFileKindOf(const std::string& path);

inline constexpr int kPlanDefaultWidth = 1600;
inline constexpr int kPlanDefaultHeight = 1200;

// Draws the points of `table` into `path`, whose extension says the kind.
// The file is written whole or not at all; failures throw (FileError for
// the file, std::runtime_error otherwise) with a sentence for the user.
// Needs the program's QGuiApplication (RequireGuiApplication).
// `colourByCode`: each mark in its code's colour, with the legend.
void WritePlanFile(const PointTable& table, const std::string& path, QSize size, bool colourByCode = false);

enum class Paper { A4, A3 };

struct PlanPdfRequest {
  Paper paper = Paper::A4;
  // The scale 1:denominator; 0 for the largest map scale (1, 2 or 5 times
  // a power of ten) at which the job fits the paper.
  double denominator = 0;
  QString jobName;
  QString date;
  // Each mark in its code's colour, with the legend.
  bool colourByCode = false;
};

// The job does not fit the paper at the scale asked for. The message says
// the largest map scale at which it would.
class PlanDoesNotFit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws the points of `table` on one page of the paper, upright or across,
// whichever takes the job at the larger scale, into the PDF `path`; written
// whole or not at all. Returns the scale's denominator. Throws as
// WritePlanFile does, and PlanDoesNotFit.
double WritePlanPdf(const PointTable& table, const std::string& path, const PlanPdfRequest& request);

// Painting text needs Qt's font database, which needs a QGuiApplication:
// the program's main function makes one (the command-line tool's on the
// offscreen platform, so no display is needed). Throws std::logic_error
// when there is none, or only a plain QCoreApplication.
void RequireGuiApplication();

}  // namespace ostrel
