#pragma once
// The plan on paper: a frame over the printable area, the points drawn to
// a map scale (1:N) inside it with the scale bar and the north arrow, and a
// title block in its bottom right corner with the job's name, the date and
// the scale. The same page goes to a printer (the print dialog) and into a
// PDF (`ostrel plan`). Qt Gui only.
#include <QSizeF>
#include <QRectF>
#include <QString>

#include "document/plan_geometry.h"
#include "plan/plan_renderer.h"

class QPainter;

namespace ostrel {

// Page units: a quarter of a millimetre, the plan renderer's pixel on
// paper (its marks, scale bar and north arrow keep their screen sizes in
// these units).
inline constexpr double kPageUnitsPerMm = 4.0;

// The labels' size on paper, in page units (2.5 mm).
inline constexpr int kPageLabelSize = 10;

// Page units per metre of ground at 1:denominator.
double PageScale(double denominator);

struct PlanPageLayout {
  QRectF frame;       // page units, from the printable area's top left corner
  QRectF titleBlock;  // page units, inside the frame
};
// Where the frame and the title block go on a printable area of this size
// (millimetres).
PlanPageLayout LayOutPlanPage(QSizeF areaMm);

// The largest scale (page units per metre) at which every point of the
// renderer fits the frame of a printable area of this size, clear of the
// title block, the scale bar and the north arrow; the centre that goes
// with it.
struct PageFit {
  double scale = 0;
  GroundPos centre;
};
PageFit FitPlanPage(const PlanRenderer& renderer, QSizeF areaMm, const PlanPaintOptions& options = {});

struct PlanTitle {
  QString jobName;
  QString date;  // as printed
};

// "1:2000".
QString ScaleText(double denominator);

// Paints the page on `painter`, which must already draw in page units with
// (0, 0) at the printable area's top left corner: the frame, the plan at
// 1:denominator with `centre` in the middle of the frame, and the title
// block.
void PaintPlanPage(QPainter& painter, const PlanRenderer& renderer, QSizeF areaMm, GroundPos centre,
                   double denominator, const PlanTitle& title, const PlanPaintOptions& options = {});

}  // namespace ostrel
