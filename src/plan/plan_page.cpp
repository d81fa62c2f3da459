#include "plan/plan_page.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ostrel {

namespace {

constexpr double kFrameInsetMm = 0;  // the printable area's own margins suffice
// On paper the points keep 6 mm from the frame, the title block, the scale
// bar and the north arrow: room for a mark and a label's height.
constexpr double kFitMarginMm = 6;
constexpr double kTitleWidthMm = 80;
constexpr double kTitleRowMm = 7;
constexpr double kTitleLabelMm = 16;  // the column of the row names
constexpr int kTitleRows = 3;
const QColor kInk(20, 20, 20);

// Options for the plan inside the frame: the title block kept clear, in
// the frame's own coordinates.
PlanPaintOptions FrameOptions(const PlanPageLayout& layout, PlanPaintOptions options) {
  const QRectF t = layout.titleBlock.translated(-layout.frame.topLeft());
  options.reserved.push_back({t.x(), t.y(), t.width(), t.height()});
  return options;
}

}  // namespace

double PageScale(double denominator) { return 1000.0 / denominator * kPageUnitsPerMm; }

PlanPageLayout LayOutPlanPage(QSizeF areaMm) {
  PlanPageLayout layout;
  const double inset = kFrameInsetMm * kPageUnitsPerMm;
  layout.frame = QRectF(inset, inset, areaMm.width() * kPageUnitsPerMm - 2 * inset,
                        areaMm.height() * kPageUnitsPerMm - 2 * inset);
  const double w = std::min(kTitleWidthMm * kPageUnitsPerMm, layout.frame.width());
  const double h = kTitleRows * kTitleRowMm * kPageUnitsPerMm;
  layout.titleBlock = QRectF(layout.frame.right() - w, layout.frame.bottom() - h, w, h);
  return layout;
}

PageFit FitPlanPage(const PlanRenderer& renderer, QSizeF areaMm, const PlanPaintOptions& options) {
  const PlanPageLayout layout = LayOutPlanPage(areaMm);
  const PlanView view = renderer.FitAll(layout.frame.width(), layout.frame.height(), FrameOptions(layout, options),
                                        kFitMarginMm * kPageUnitsPerMm);
  return {view.Scale(), view.Centre()};
}

QString ScaleText(double denominator) {
  return QStringLiteral("1:%1").arg(QString::number(denominator, 'f', 0));
}

void PaintPlanPage(QPainter& painter, const PlanRenderer& renderer, QSizeF areaMm, GroundPos centre,
                   double denominator, const PlanTitle& title, const PlanPaintOptions& options) {
  const PlanPageLayout layout = LayOutPlanPage(areaMm);
  const QRectF& frame = layout.frame;
  painter.save();
  painter.translate(frame.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), frame.size()));
  const PlanView view(frame.width(), frame.height(), centre, PageScale(denominator));
  renderer.Paint(painter, view, FrameOptions(layout, options));
  painter.restore();

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kInk, 2));  // half a millimetre
  painter.drawRect(frame);
  // The title block: a white box of three rows, the row names on the left.
  const QRectF& t = layout.titleBlock;
  painter.fillRect(t, Qt::white);
  painter.drawRect(t);
  const double row = kTitleRowMm * kPageUnitsPerMm;
  const double labelWidth = kTitleLabelMm * kPageUnitsPerMm;
  painter.setPen(QPen(kInk, 1));
  for (int r = 1; r < kTitleRows; ++r) painter.drawLine(QPointF(t.left(), t.top() + r * row), QPointF(t.right(), t.top() + r * row));
  painter.drawLine(QPointF(t.left() + labelWidth, t.top()), QPointF(t.left() + labelWidth, t.bottom()));
  QFont font = PlanLabelFont(12);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QString names[kTitleRows] = {QStringLiteral("工程"), QStringLiteral("日期"), QStringLiteral("比例")};
  const QString values[kTitleRows] = {title.jobName, title.date, ScaleText(denominator)};
  const double pad = 2 * kPageUnitsPerMm;
  for (int r = 0; r < kTitleRows; ++r) {
    const double baseline = t.top() + r * row + (row + metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(t.left() + pad, baseline), names[r]);
    const double room = t.width() - labelWidth - 2 * pad;
    painter.drawText(QPointF(t.left() + labelWidth + pad, baseline),
                     metrics.elidedText(values[r], Qt::ElideMiddle, room));
  }
  painter.restore();
}

}  // namespace ostrel
