#pragma once
// The plan drawing: the job's points to scale with their names, a scale
// bar, a north arrow and the count of rows that could not be drawn; the
// points being measured joined by a line or a polygon. One renderer paints
// on any QPainter, so the window (a widget), the PNG (QImage), the SVG
// (QSvgGenerator) and the page on paper or in a PDF show the same picture.
// Qt Gui only.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/job.h"
#include "document/plan_geometry.h"
#include "document/plan_labels.h"

class QPainter;

namespace ostrel {

// A sans face with Chinese characters when one is installed.
QFont PlanLabelFont(int pixelSize = 13);

struct PlanPaintOptions {
  bool showCodes = false;
  // Each point's mark in the colour of its code (CodeColour).
  bool colourByCode = false;
  int selectedRow = 0;  // data row of the highlighted point; 0 for none
  // Data rows of the points being measured, in the order chosen: two are
  // joined by a line, three or more by a closed polygon.
  std::vector<int> measureRows;
  // More room to keep clear of labels and of "fit all", besides the scale
  // bar, the north arrow and the corner note (a page's title block).
  std::vector<LabelBox> reserved;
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

// A code's colour, the same for the same code in every job and every run
// (a fixed palette, chosen by a hash of the code's bytes with the spaces
// around them dropped); grey for points without a code.
QColor CodeColour(std::string_view code);
// The colours of a job's codes (GBK, the spaces around them dropped; an
// empty code for points without one): each starts from CodeColour's entry
// and takes the next free entry of the palette when a code of the job took
// that one first, so that up to the palette's 12 colours the codes of one
// job never share one.
std::map<std::string, QRgb> JobCodeColours(std::vector<std::string> codes);
// The plain colour of a mark.
QColor PlainMarkColour();

class PlanRenderer {
 public:
  explicit PlanRenderer(const QFont& font = PlanLabelFont());

  // Takes the points of the table. Labels of rows whose name and code are
  // unchanged since the last call are reused, so following every edit of
  // a large job stays cheap.
  void SetPoints(const PointTable& table);
  const PlanPoints& Points() const { return points_; }
  // Points at one place share a mark: the point drawn for each point, and
  // how many stand at the place of a point that is drawn.
  const PlaceGroups& Groups() const { return groups_; }
  // The index into Points().points of the point on a data row, or -1.
  int IndexOfRow(int row) const;
  // The data rows of every point at the place of the point on `row`, in
  // table order (just `row` when it stands alone; empty for no point).
  std::vector<int> RowsAtPlaceOf(int row) const;

  // The boxes that labels keep clear of: the north arrow, the scale bar,
  // the corner note when there is one, and the options' own.
  std::vector<LabelBox> Reserved(const PlanView& view, const PlanPaintOptions& options) const;
  // "Fit all" for a view of this size: every point shown, `margin` clear
  // of the edges and of the reserved boxes.
  PlanView FitAll(double width, double height, const PlanPaintOptions& options = {},
                  double margin = kFitMargin) const;

  // The labels that get drawn in `view`: the selected point's first (always
  // drawn), then those of the points being measured, then in table order;
  // each beside its mark, left out only where every place beside the mark
  // would overlap a label placed before, another mark or a reserved box.
  std::vector<PlacedLabel> PlaceLabels(const PlanView& view, const PlanPaintOptions& options) const;

  // Code → colour as the marks coloured by code show them: each code of the
  // job in text order, then "无特征码" for points without one.
  const std::vector<std::pair<QString, QRgb>>& Legend() const { return legend_; }
  // The legend's box in the top left corner (drawn with the marks coloured
  // by code; labels and "fit all" keep clear of it).
  QRectF LegendRect() const;
  // The most codes the legend lists; more are counted in one line.
  static constexpr std::size_t kLegendRows = 16;

  // Paints the whole view (background included) in the painter's
  // coordinates, (0, 0) to (view.Width(), view.Height()).
  void Paint(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const;

  // How far around a click still picks a point.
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
    QRgb colour = 0;  // of the code
  };
  const QString& LabelText(int row, bool showCodes) const;
  double LabelWidth(int row, bool showCodes) const;
  double TextWidth(const QString& text) const;
  QRgb MarkColour(int point, const PlanPaintOptions& options) const;
  void PaintMarkerLayer(const PlanView& view, const PlanPaintOptions& options) const;
  void PaintMarkerPaths(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const;
  void PaintSelection(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const;
  void PaintLabelsOnLayer(const std::vector<PlacedLabel>& labels, int selected) const;
  void PaintLabelsWithPaths(QPainter& painter, const std::vector<PlacedLabel>& labels, int selected) const;
  void PaintScaleBar(QPainter& painter, const PlanView& view) const;
  void PaintNorthArrow(QPainter& painter, const PlanView& view) const;
  void PaintLegend(QPainter& painter) const;
  QString LegendMoreText(std::size_t more) const;

  QFont font_;
  QFontMetricsF metrics_;
  mutable std::vector<float> advances_;  // by UTF-16 unit; negative until measured
  double ascent_ = 0;
  double descent_ = 0;
  PlanPoints points_;
  PlaceGroups groups_;
  std::vector<int> indexOfRow_;  // by data row; -1 for rows that are no point
  std::vector<Label> labels_;    // by data row
  std::map<std::string, QRgb> codeColours_;
  std::vector<std::pair<QString, QRgb>> legend_;
  mutable QImage layer_;         // background, marks and labels, reused frame to frame
  mutable QImage textLayer_;     // the labels' text alone, for their halos
  mutable std::vector<std::uint8_t> haloAlpha_;  // one label's letters, reused
};

}  // namespace ostrel
