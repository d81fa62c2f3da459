#pragma once
// The plan as a picture file, drawn by the same renderer as the window and
// fitted as its "fit all" fits: SVG (labels as text elements) or PNG.
#include <QSize>
#include <string>

#include "document/job.h"

namespace ostrel {

enum class PlanFileKind { None, Svg, Png };

// By the path's extension, in any letter case: ".svg" or ".png".
PlanFileKind PlanFileKindOf(const std::string& path);

inline constexpr int kPlanDefaultWidth = 1600;
inline constexpr int kPlanDefaultHeight = 1200;

// Draws the points of `table` into `path`, whose extension says the kind.
// The file is written whole or not at all; failures throw (FileError for
// the file, std::runtime_error otherwise) with a sentence for the user.
// Needs the program's QGuiApplication (RequireGuiApplication).
void WritePlanFile(const PointTable& table, const std::string& path, QSize size);

// Painting text needs Qt's font database, which needs a QGuiApplication:
// the program's main function makes one (the command-line tool's on the
// offscreen platform, so no display is needed). Throws std::logic_error
// when there is none, or only a plain QCoreApplication.
void RequireGuiApplication();

}  // namespace ostrel
