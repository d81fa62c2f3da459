#include "plan/plan_renderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "base/gbk.h"

namespace ostrel {

namespace {

const QColor kBackground(255, 255, 255);
const QColor kMarker(0, 70, 160);
const QColor kLabel(20, 20, 20);
const QColor kSelected(220, 0, 0);
const QColor kFurniture(40, 40, 40);

constexpr int kMarkerArm = 3;        // half the cross, in pixels
constexpr double kLabelOffset = 6;   // from the marker to the label's left edge
constexpr double kLabelGap = 2;      // kept clear between labels
constexpr double kScaleBarMax = 160;  // the longest scale bar, in pixels

QString FromGbkBytes(const std::string& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return QString::fromStdString(GbkToUtf8(bytes));
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Trimmed(const std::string& bytes) { return FromGbkBytes(bytes).trimmed(); }

bool IsVectorDevice(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::SVG;
}

}  // namespace

QFont PlanLabelFont(int pixelSize) {
  QFont font;
  const QStringList installed = QFontDatabase::families();
  QStringList families;
  for (const char* candidate : {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
                                "AR PL UMing CN", "DejaVu Sans"}) {
    if (installed.contains(QString::fromLatin1(candidate))) families << QString::fromLatin1(candidate);
  }
  if (!families.isEmpty()) font.setFamilies(families);
  font.setPixelSize(pixelSize);
  return font;
}

QString LeftOutText(int count) { return QStringLiteral("未绘点数:%1").arg(count); }

PlanRenderer::PlanRenderer(const QFont& font)
    : font_(font), metrics_(font_), advances_(0x10000, -1.0f) {
  ascent_ = metrics_.ascent();
  descent_ = metrics_.descent();
}

void PlanRenderer::SetPoints(const PointTable& table) {
  points_ = CollectPlanPoints(table);
  const std::size_t rows = static_cast<std::size_t>(std::max(table.RowCount(), 1));
  indexOfRow_.assign(rows, -1);
  labels_.resize(rows);
  for (std::size_t i = 0; i < points_.points.size(); ++i) {
    const int row = points_.points[i].row;
    indexOfRow_[static_cast<std::size_t>(row)] = static_cast<int>(i);
    Label& label = labels_[static_cast<std::size_t>(row)];
    const std::string& name = table.Cell(kColName, row);
    const std::string& code = table.Cell(kColCode, row);
    if (label.name == name && label.code == code) continue;
    label.name = name;
    label.code = code;
    label.nameText = Trimmed(name);
    const QString codeText = Trimmed(code);
    label.fullText = codeText.isEmpty() ? label.nameText
                     : label.nameText.isEmpty() ? codeText
                                                : label.nameText + QLatin1Char(' ') + codeText;
    label.nameWidth = -1;
    label.fullWidth = -1;
  }
}

int PlanRenderer::IndexOfRow(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= indexOfRow_.size()) return -1;
  return indexOfRow_[static_cast<std::size_t>(row)];
}

const QString& PlanRenderer::LabelText(int row, bool showCodes) const {
  const Label& label = labels_[static_cast<std::size_t>(row)];
  return showCodes ? label.fullText : label.nameText;
}

double PlanRenderer::LabelWidth(int row, bool showCodes) const {
  const Label& label = labels_[static_cast<std::size_t>(row)];
  double& width = showCodes ? label.fullWidth : label.nameWidth;
  if (width < 0) width = TextWidth(LabelText(row, showCodes));
  return width;
}

double PlanRenderer::TextWidth(const QString& text) const {
  // Labels are short names of letters, digits and Chinese characters,
  // which do not join or kern: the sum of the characters' advances, each
  // measured once, is their width at a fraction of the cost of measuring
  // every label whole (which the first picture of a large job would feel).
  double width = 0;
  for (const QChar c : text) {
    if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing) return metrics_.horizontalAdvance(text);
    float& advance = advances_[c.unicode()];
    if (advance < 0) advance = static_cast<float>(metrics_.horizontalAdvance(c));
    width += advance;
  }
  return width;
}

std::vector<PlacedLabel> PlanRenderer::PlaceLabels(const PlanView& view,
                                                   const PlanPaintOptions& options) const {
  const double height = ascent_ + descent_;
  std::vector<int> candidates;
  std::vector<LabelBox> boxes;
  auto consider = [&](int index) {
    const PlanPoint& p = points_.points[static_cast<std::size_t>(index)];
    if (LabelText(p.row, options.showCodes).isEmpty()) return;
    const ScreenPos s = view.ToScreen(p.at);
    // Labels start right of their point; only points on or near the
    // screen can have one that shows.
    if (s.x < -kLabelOffset - 2000 || s.x > view.Width() || s.y < -height ||
        s.y > view.Height() + height)
      return;
    const double width = LabelWidth(p.row, options.showCodes);
    const LabelBox box{s.x + kLabelOffset, s.y - height / 2, width, height};
    if (box.x + box.w < 0) return;
    candidates.push_back(index);
    boxes.push_back(box);
  };
  // The selected point's label first: it is always drawn. Then the north
  // arrow, the scale bar and the corner note, as if kept already, so the
  // other labels keep clear of them.
  const int selected = IndexOfRow(options.selectedRow);
  if (selected >= 0) consider(selected);
  auto reserve = [&](double x, double y, double w, double h) {
    candidates.push_back(-1);
    boxes.push_back({x, y, w, h});
  };
  reserve(view.Width() - 40, 8, 40, 60);
  reserve(8, view.Height() - 38, 16 + kScaleBarMax + 8, 38);
  if (points_.leftOut > 0) reserve(0, 0, 16 + TextWidth(LeftOutText(points_.leftOut)), 12 + height);
  for (int i = 0; i < static_cast<int>(points_.points.size()); ++i) {
    if (i != selected) consider(i);
  }
  const std::vector<char> kept = ThinLabels(boxes, kLabelGap);
  std::vector<PlacedLabel> placed;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (!kept[k] || candidates[k] < 0) continue;
    const LabelBox& b = boxes[k];
    const int row = points_.points[static_cast<std::size_t>(candidates[k])].row;
    placed.push_back({candidates[k], LabelText(row, options.showCodes), QPointF(b.x, b.y + ascent_),
                      QRectF(b.x, b.y, b.w, b.h)});
  }
  return placed;
}

void PlanRenderer::Paint(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const {
  painter.save();
  painter.setFont(font_);

  // Markers: a small cross per point on the screen. A vector file gets one
  // path; a bitmap gets the background and the crosses set pixel by pixel
  // in a layer drawn in one go, which is several times quicker than
  // thousands of lines through the painter.
  const QTransform& transform = painter.worldTransform();
  const bool plainBitmap = !IsVectorDevice(painter) && transform.type() <= QTransform::TxTranslate &&
                           painter.device() && painter.device()->devicePixelRatioF() == 1.0;
  if (plainBitmap) {
    PaintMarkerLayer(painter, view);
  } else {
    painter.fillRect(QRectF(0, 0, view.Width(), view.Height()), kBackground);
    QPainterPath path;
    for (const PlanPoint& p : points_.points) {
      const ScreenPos s = view.ToScreen(p.at);
      if (!view.Shows(s, -kMarkerArm - 1)) continue;
      path.moveTo(s.x - kMarkerArm, s.y);
      path.lineTo(s.x + kMarkerArm, s.y);
      path.moveTo(s.x, s.y - kMarkerArm);
      path.lineTo(s.x, s.y + kMarkerArm);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kMarker, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }

  // The highlighted point: a ring around its marker.
  const int selected = IndexOfRow(options.selectedRow);
  if (selected >= 0) {
    const ScreenPos s = view.ToScreen(points_.points[static_cast<std::size_t>(selected)].at);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kSelected, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(s.x, s.y), 6.0, 6.0);
  }

  // Labels, thinned so that none is drawn over another.
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const PlacedLabel& label : PlaceLabels(view, options)) {
    painter.setPen(label.point == selected ? kSelected : kLabel);
    painter.drawText(label.baseline, label.text);
  }

  PaintScaleBar(painter, view);
  PaintNorthArrow(painter, view);
  if (points_.leftOut > 0) {
    painter.setPen(kFurniture);
    painter.drawText(QPointF(8, 8 + ascent_), LeftOutText(points_.leftOut));
  }
  painter.restore();
}

void PlanRenderer::PaintMarkerLayer(QPainter& painter, const PlanView& view) const {
  const int width = static_cast<int>(std::ceil(view.Width()));
  const int height = static_cast<int>(std::ceil(view.Height()));
  if (width <= 0 || height <= 0) return;
  if (layer_.size() != QSize(width, height)) layer_ = QImage(width, height, QImage::Format_RGB32);
  layer_.fill(kBackground);
  const QRgb colour = kMarker.rgb();
  uchar* bits = layer_.bits();
  const qsizetype stride = layer_.bytesPerLine();
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
  };
  for (const PlanPoint& p : points_.points) {
    const ScreenPos s = view.ToScreen(p.at);
    if (!view.Shows(s, -kMarkerArm - 1)) continue;
    const int x = static_cast<int>(std::lround(s.x));
    const int y = static_cast<int>(std::lround(s.y));
    for (int d = -kMarkerArm; d <= kMarkerArm; ++d) {
      set(x + d, y);
      set(x, y + d);
    }
  }
  painter.drawImage(QPointF(0, 0), layer_);
}

void PlanRenderer::PaintScaleBar(QPainter& painter, const PlanView& view) const {
  const ScaleBar bar = ChooseScaleBar(view.Scale(), std::min(kScaleBarMax, view.Width() / 3));
  if (bar.pixels <= 0) return;
  const double x0 = 16;
  const double y = view.Height() - 16;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kFurniture, 2));
  painter.drawLine(QPointF(x0, y), QPointF(x0 + bar.pixels, y));
  painter.drawLine(QPointF(x0, y - 5), QPointF(x0, y));
  painter.drawLine(QPointF(x0 + bar.pixels, y - 5), QPointF(x0 + bar.pixels, y));
  painter.drawText(QPointF(x0, y - 8), QString::fromStdString(bar.text));
}

void PlanRenderer::PaintNorthArrow(QPainter& painter, const PlanView& view) const {
  const double cx = view.Width() - 24;
  const double top = 28;
  const double bottom = 62;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kFurniture, 1.5));
  painter.drawLine(QPointF(cx, top), QPointF(cx, bottom));
  const QPolygonF head{QPointF(cx, top), QPointF(cx - 6, top + 14), QPointF(cx + 6, top + 14)};
  painter.setBrush(kFurniture);
  painter.drawPolygon(head);
  painter.setBrush(Qt::NoBrush);
  const QString north = QStringLiteral("N");
  painter.drawText(QPointF(cx - metrics_.horizontalAdvance(north) / 2, top - 4), north);
}

}  // namespace ostrel
