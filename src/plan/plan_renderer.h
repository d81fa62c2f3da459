#pragma once
// The plan drawing: the job's points to scale with their names, a scale
// bar, a north arrow and the count of rows that could not be drawn. One
// renderer paints on any QPainter, so the window (a widget), the PNG
// (QImage) and the SVG (QSvgGenerator) show the same picture. Qt Gui only.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

#include "document/job.h"
#include "document/plan_geometry.h"

class QPainter;

namespace ostrel {

// A sans face with Chinese characters when one is installed.
QFont PlanLabelFont(int pixelSize = 13);

struct PlanPaintOptions {
  bool showCodes = false;
  int selectedRow = 0;  // data row of the highlighted point; 0 for none
};

// A label as it is drawn: which point, the text, where its baseline starts
// and the box it takes on the screen.
struct PlacedLabel {
  int point = -1;  // index into Points().points
  QString text;
  QPointF baseline;
  QRectF box;
};

// The text of the corner note on rows left out of the drawing.
QString LeftOutText(int count);

class PlanRenderer {
 public:
  explicit PlanRenderer(const QFont& font = PlanLabelFont());

  // Takes the points of the table. Labels of rows whose name and code are
  // unchanged since the last call are reused, so following every edit of
  // a large job stays cheap.
  void SetPoints(const PointTable& table);
  const PlanPoints& Points() const { return points_; }
  // The index into Points().points of the point on a data row, or -1.
  int IndexOfRow(int row) const;

  // The labels that get drawn in `view`: the selected point's first, then
  // in table order, each kept only when it overlaps none kept before (nor
  // the north arrow, the scale bar or the corner note).
  std::vector<PlacedLabel> PlaceLabels(const PlanView& view, const PlanPaintOptions& options) const;

  // Paints the whole view (background included) in the painter's
  // coordinates, (0, 0) to (view.Width(), view.Height()).
  void Paint(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const;

  // Where the marker of a point is drawn, and how far around a click
  // still picks it.
  static constexpr double kPickRadius = 6.0;
  // Space kept between a fitted picture and the edges.
  static constexpr double kFitMargin = 48.0;

 private:
  struct Label {
    std::string name;  // GBK bytes as in the table
    std::string code;
    QString nameText;
    QString fullText;  // name and code
    mutable double nameWidth = -1;
    mutable double fullWidth = -1;
  };
  const QString& LabelText(int row, bool showCodes) const;
  double LabelWidth(int row, bool showCodes) const;
  double TextWidth(const QString& text) const;
  void PaintMarkerLayer(QPainter& painter, const PlanView& view) const;
  void PaintScaleBar(QPainter& painter, const PlanView& view) const;
  void PaintNorthArrow(QPainter& painter, const PlanView& view) const;

  QFont font_;
  QFontMetricsF metrics_;
  mutable std::vector<float> advances_;  // by UTF-16 unit; negative until measured
  double ascent_ = 0;
  double descent_ = 0;
  PlanPoints points_;
  std::vector<int> indexOfRow_;  // by data row; -1 for rows that are no point
  std::vector<Label> labels_;    // by data row
  mutable QImage layer_;         // background and markers, reused frame to frame
};

}  // namespace ostrel
