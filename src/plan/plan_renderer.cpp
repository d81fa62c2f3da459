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
#include <array>
#include <cmath>
#include <cstdint>

#include <map>

#include "base/gbk.h"

namespace ostrel {

namespace {

const QColor kBackground(255, 255, 255);
const QColor kMarker(0, 70, 160);
const QColor kUncodedMarker(90, 90, 90);  // points without a code, coloured by code
const QColor kLabel(20, 20, 20);
const QColor kSelected(220, 0, 0);
const QColor kMeasure(230, 90, 0);
const QColor kMeasureFill(255, 140, 0, 40);
const QColor kFurniture(40, 40, 40);

constexpr int kMarkerArm = 3;          // half the cross, in pixels
constexpr double kLabelGap = 2;        // kept clear between labels
constexpr double kScaleBarMax = 160;   // the longest scale bar, in pixels
constexpr int kHalo = 2;               // the halo's reach around the letters, in pixels

// Well apart from each other and from the selection's red, dark enough to
// read on white.
constexpr std::array<QRgb, 12> kCodePalette{
    0xff1f77b4, 0xffff7f0e, 0xff2ca02c, 0xff9467bd, 0xff8c564b, 0xffe377c2,
    0xff17becf, 0xffbcbd22, 0xff393b79, 0xff00897b, 0xffb8860b, 0xff6b6ecf};

QString FromGbkBytes(const std::string& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return QString::fromStdString(GbkToUtf8(bytes));
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Trimmed(const std::string& bytes) { return FromGbkBytes(bytes).trimmed(); }

std::string_view TrimmedBytes(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// A picture of pixels (a widget, an image), not a vector file or a page.
bool IsRaster(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Raster;
}

LabelRules Rules() {
  LabelRules rules;
  rules.markArm = kMarkerArm;
  rules.gap = kLabelGap;
  return rules;
}

// Screen coordinates far beyond the view (a view zoomed in close) are more
// than the painter's fixed-point arithmetic holds: lines and polygons are
// cut to a box a little larger than the view first.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box) {
  QPolygonF out = polygon;
  auto clipEdge = [&](auto inside, auto cross) {
    if (out.isEmpty()) return;
    QPolygonF in = out;
    out.clear();
    QPointF prev = in.back();
    for (const QPointF& p : in) {
      if (inside(p)) {
        if (!inside(prev)) out << cross(prev, p);
        out << p;
      } else if (inside(prev)) {
        out << cross(prev, p);
      }
      prev = p;
    }
  };
  auto atX = [](QPointF a, QPointF b, double x) {
    return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
  };
  auto atY = [](QPointF a, QPointF b, double y) {
    return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
  };
  clipEdge([&](QPointF p) { return p.x() >= box.left(); }, [&](QPointF a, QPointF b) { return atX(a, b, box.left()); });
  clipEdge([&](QPointF p) { return p.x() <= box.right(); }, [&](QPointF a, QPointF b) { return atX(a, b, box.right()); });
  clipEdge([&](QPointF p) { return p.y() >= box.top(); }, [&](QPointF a, QPointF b) { return atY(a, b, box.top()); });
  clipEdge([&](QPointF p) { return p.y() <= box.bottom(); }, [&](QPointF a, QPointF b) { return atY(a, b, box.bottom()); });
  return out;
}

// The part of the segment a-b inside `box` (Liang-Barsky); false when none.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF start = a;
  a = start + QPointF(dx, dy) * t0;
  b = start + QPointF(dx, dy) * t1;
  return true;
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

namespace {

// The palette entry a code starts from. FNV-1a: the same code gives the
// same entry on every machine.
std::size_t PaletteSlot(std::string_view code) {
  std::uint32_t hash = 2166136261u;
  for (const char c : code) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash % kCodePalette.size();
}

}  // namespace

QColor CodeColour(std::string_view code) {
  code = TrimmedBytes(code);
  if (code.empty()) return kUncodedMarker;
  return QColor::fromRgb(kCodePalette[PaletteSlot(code)]);
}

std::map<std::string, QRgb> JobCodeColours(std::vector<std::string> codes) {
  for (std::string& code : codes) code = std::string(TrimmedBytes(code));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::map<std::string, QRgb> colours;
  std::array<bool, kCodePalette.size()> taken{};
  std::size_t left = taken.size();
  for (const std::string& code : codes) {
    if (code.empty()) {
      colours[code] = kUncodedMarker.rgb();
      continue;
    }
    // Each code keeps the colour of its own entry where no code of the job
    // took it first, else the next free one: up to the palette's size, the
    // codes of one job never share a colour.
    if (left == 0) {
      taken.fill(false);
      left = taken.size();
    }
    std::size_t slot = PaletteSlot(code);
    while (taken[slot]) slot = (slot + 1) % taken.size();
    taken[slot] = true;
    --left;
    colours[code] = kCodePalette[slot];
  }
  return colours;
}

QColor PlainMarkColour() { return kMarker; }

PlanRenderer::PlanRenderer(const QFont& font)
    : font_(font), metrics_(font_), advances_(0x10000, -1.0f) {
  ascent_ = metrics_.ascent();
  descent_ = metrics_.descent();
}

void PlanRenderer::SetPoints(const PointTable& table) {
  PlanPoints points = CollectPlanPoints(table);
  // The places are sorted out again only when a point moved (not when a
  // name or a code was typed).
  const bool moved = points.points.size() != points_.points.size() ||
                     !std::equal(points.points.begin(), points.points.end(), points_.points.begin(),
                                 [](const PlanPoint& a, const PlanPoint& b) {
                                   return a.row == b.row && a.at.n == b.at.n && a.at.e == b.at.e;
                                 });
  points_ = std::move(points);
  if (moved || groups_.first.size() != points_.points.size()) groups_ = GroupByPlace(points_.points);
  const std::size_t rows = static_cast<std::size_t>(std::max(table.RowCount(), 1));
  indexOfRow_.assign(rows, -1);
  labels_.resize(rows);
  for (std::size_t i = 0; i < points_.points.size(); ++i) {
    const int row = points_.points[i].row;
    indexOfRow_[static_cast<std::size_t>(row)] = static_cast<int>(i);
    Label& label = labels_[static_cast<std::size_t>(row)];
    const std::string& name = table.Cell(kColName, row);
    const std::string& code = table.Cell(kColCode, row);
    if (label.name == name && label.code == code && label.colour != 0) continue;
    label.name = name;
    label.code = code;
    label.nameText = Trimmed(name);
    const QString codeText = Trimmed(code);
    label.fullText = codeText.isEmpty() ? label.nameText
                     : label.nameText.isEmpty() ? codeText
                                                : label.nameText + QLatin1Char(' ') + codeText;
    label.nameWidth = -1;
    label.fullWidth = -1;
    label.colour = 0;
  }
  // The codes' colours, told apart within the job, and the legend.
  std::vector<std::string> codes;
  codes.reserve(points_.points.size());
  for (const PlanPoint& point : points_.points) codes.push_back(labels_[static_cast<std::size_t>(point.row)].code);
  codeColours_ = JobCodeColours(std::move(codes));
  legend_.clear();
  for (const auto& [code, colour] : codeColours_) {
    legend_.push_back({code.empty() ? QStringLiteral("无特征码") : FromGbkBytes(code), colour});
  }
  // Points without a code last.
  if (!legend_.empty() && codeColours_.begin()->first.empty()) std::rotate(legend_.begin(), legend_.begin() + 1, legend_.end());
  for (const PlanPoint& point : points_.points) {
    Label& label = labels_[static_cast<std::size_t>(point.row)];
    label.colour = codeColours_[std::string(TrimmedBytes(label.code))];
  }
}

int PlanRenderer::IndexOfRow(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= indexOfRow_.size()) return -1;
  return indexOfRow_[static_cast<std::size_t>(row)];
}

std::vector<int> PlanRenderer::RowsAtPlaceOf(int row) const {
  std::vector<int> rows;
  const int index = IndexOfRow(row);
  if (index < 0) return rows;
  const int first = groups_.first[static_cast<std::size_t>(index)];
  if (groups_.count[static_cast<std::size_t>(first)] <= 1) return {row};
  for (std::size_t i = static_cast<std::size_t>(first); i < points_.points.size(); ++i) {
    if (groups_.first[i] == first) rows.push_back(points_.points[i].row);
  }
  return rows;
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

QRgb PlanRenderer::MarkColour(int point, const PlanPaintOptions& options) const {
  if (!options.colourByCode) return kMarker.rgb();
  return labels_[static_cast<std::size_t>(points_.points[static_cast<std::size_t>(point)].row)].colour;
}

std::vector<LabelBox> PlanRenderer::Reserved(const PlanView& view, const PlanPaintOptions& options) const {
  const double height = ascent_ + descent_;
  std::vector<LabelBox> boxes;
  // The north arrow in the top right corner, the scale bar (at its longest)
  // in the bottom left, the note on rows left out in the top left.
  boxes.push_back({view.Width() - 40, 8, 40, 60});
  boxes.push_back({8, view.Height() - 38, 16 + kScaleBarMax + 8, 38});
  if (points_.leftOut > 0) boxes.push_back({0, 0, 16 + TextWidth(LeftOutText(points_.leftOut)), 12 + height});
  if (options.colourByCode && !legend_.empty()) {
    const QRectF legend = LegendRect();
    boxes.push_back({legend.x() - 4, legend.y() - 4, legend.width() + 8, legend.height() + 8});
  }
  boxes.insert(boxes.end(), options.reserved.begin(), options.reserved.end());
  return boxes;
}

QRectF PlanRenderer::LegendRect() const {
  const double line = ascent_ + descent_ + 2;
  const std::size_t rows = std::min(legend_.size(), kLegendRows + 1);
  double width = 0;
  for (std::size_t i = 0; i < rows && i < legend_.size(); ++i) width = std::max(width, TextWidth(legend_[i].first));
  if (legend_.size() > kLegendRows) width = std::max(width, TextWidth(LegendMoreText(legend_.size() - kLegendRows)));
  // Below the note on rows left out, when there is one.
  const double top = points_.leftOut > 0 ? 12 + ascent_ + descent_ + 4 : 8;
  return QRectF(8, top, 14 + width + 6, static_cast<double>(rows) * line + 6);
}

QString PlanRenderer::LegendMoreText(std::size_t more) const {
  return QStringLiteral("另 %1 个特征码").arg(more);
}

void PlanRenderer::PaintLegend(QPainter& painter) const {
  if (legend_.empty()) return;
  const QRectF box = LegendRect();
  const double line = ascent_ + descent_ + 2;
  painter.save();
  painter.setPen(QPen(kFurniture, 0));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  double y = box.top() + 3;
  const std::size_t shown = legend_.size() > kLegendRows + 1 ? kLegendRows : legend_.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const double middle = y + line / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(legend_[i].second));
    painter.drawRect(QRectF(box.left() + 4, middle - 4, 9, 9));
    painter.setPen(kLabel);
    painter.drawText(QPointF(box.left() + 18, y + ascent_ + 1), legend_[i].first);
    y += line;
  }
  if (shown < legend_.size()) {
    painter.setPen(kFurniture);
    painter.drawText(QPointF(box.left() + 18, y + ascent_ + 1), LegendMoreText(legend_.size() - shown));
  }
  painter.restore();
}

PlanView PlanRenderer::FitAll(double width, double height, const PlanPaintOptions& options,
                              double margin) const {
  const PlanView size(width, height, {}, 1);
  return ostrel::FitAll(points_.points, width, height, margin, Reserved(size, options));
}

std::vector<PlacedLabel> PlanRenderer::PlaceLabels(const PlanView& view,
                                                   const PlanPaintOptions& options) const {
  const double height = ascent_ + descent_;
  const std::size_t count = points_.points.size();
  // One mark per place: the first point there.
  std::vector<ScreenPos> marks;
  std::vector<int> markOf(count, -1);
  for (std::size_t i = 0; i < count; ++i) {
    if (groups_.first[i] != static_cast<int>(i)) continue;
    markOf[i] = static_cast<int>(marks.size());
    marks.push_back(view.ToScreen(points_.points[i].at));
  }

  std::vector<LabelRequest> requests;
  std::vector<int> requestPoint;  // the point whose text the label shows
  std::vector<QString> requestText;
  std::vector<char> asked(count, 0);
  // Only places on or near the view can have a label that shows.
  const double reach = 2000;
  auto ask = [&](int point, bool mustShow) {
    if (point < 0) return;
    const int first = groups_.first[static_cast<std::size_t>(point)];
    if (asked[static_cast<std::size_t>(first)]) return;
    asked[static_cast<std::size_t>(first)] = 1;
    const ScreenPos at = marks[static_cast<std::size_t>(markOf[static_cast<std::size_t>(first)])];
    if (at.x < -reach || at.y < -reach || at.x > view.Width() + reach || at.y > view.Height() + reach) return;
    const int row = points_.points[static_cast<std::size_t>(point)].row;
    const int together = groups_.count[static_cast<std::size_t>(first)];
    double width = LabelWidth(row, options.showCodes);
    QString text;
    if (together > 1) {
      const QString more = QStringLiteral("(+%1)").arg(together - 1);
      const QString& own = LabelText(row, options.showCodes);
      text = own.isEmpty() ? more : own + QLatin1Char(' ') + more;
      width = TextWidth(text);
    } else if (width <= 0) {
      return;
    }
    requests.push_back({markOf[static_cast<std::size_t>(first)], width, height, mustShow});
    requestPoint.push_back(point);
    requestText.push_back(text);
  };
  ask(IndexOfRow(options.selectedRow), true);
  for (const int row : options.measureRows) ask(IndexOfRow(row), false);
  for (std::size_t i = 0; i < count; ++i) {
    if (groups_.first[i] == static_cast<int>(i)) ask(static_cast<int>(i), false);
  }

  const std::vector<PlacedBox> boxes =
      ostrel::PlaceLabels(marks, requests, Reserved(view, options), view.Width(), view.Height(), Rules());
  std::vector<PlacedLabel> placed;
  for (std::size_t k = 0; k < requests.size(); ++k) {
    if (!boxes[k].shown) continue;
    const LabelBox& b = boxes[k].box;
    const int point = requestPoint[k];
    QString text = requestText[k].isNull()
                       ? LabelText(points_.points[static_cast<std::size_t>(point)].row, options.showCodes)
                       : requestText[k];
    placed.push_back({point, std::move(text), QPointF(b.x, b.y + ascent_), QRectF(b.x, b.y, b.w, b.h)});
  }
  return placed;
}

void PlanRenderer::Paint(QPainter& painter, const PlanView& view, const PlanPaintOptions& options) const {
  painter.save();
  painter.setFont(font_);
  const int selected = IndexOfRow(options.selectedRow);
  const std::vector<PlacedLabel> labels = PlaceLabels(view, options);

  // A bitmap gets the background, the marks, the measuring and the labels
  // with their halos in a layer of its own, set pixel by pixel where that
  // is quicker than the painter (thousands of crosses and halos), drawn in
  // one go. A vector file or a page gets paths and text.
  const QTransform& transform = painter.worldTransform();
  const bool plainBitmap = IsRaster(painter) && transform.type() <= QTransform::TxTranslate &&
                           painter.device() && painter.device()->devicePixelRatioF() == 1.0;
  if (plainBitmap && view.Width() >= 1 && view.Height() >= 1) {
    PaintMarkerLayer(view, options);
    {
      QPainter layerPainter(&layer_);
      PaintSelection(layerPainter, view, options);
    }
    PaintLabelsOnLayer(labels, selected);
    painter.drawImage(QPointF(0, 0), layer_);
  } else {
    painter.fillRect(QRectF(0, 0, view.Width(), view.Height()), kBackground);
    PaintMarkerPaths(painter, view, options);
    PaintSelection(painter, view, options);
    PaintLabelsWithPaths(painter, labels, selected);
  }

  PaintScaleBar(painter, view);
  PaintNorthArrow(painter, view);
  if (options.colourByCode) PaintLegend(painter);
  if (points_.leftOut > 0) {
    painter.setPen(kFurniture);
    painter.drawText(QPointF(8, 8 + ascent_), LeftOutText(points_.leftOut));
  }
  painter.restore();
}

void PlanRenderer::PaintMarkerLayer(const PlanView& view, const PlanPaintOptions& options) const {
  const int width = static_cast<int>(std::ceil(view.Width()));
  const int height = static_cast<int>(std::ceil(view.Height()));
  if (layer_.size() != QSize(width, height)) layer_ = QImage(width, height, QImage::Format_RGB32);
  layer_.fill(kBackground);
  uchar* bits = layer_.bits();
  const qsizetype stride = layer_.bytesPerLine();
  QRgb colour = kMarker.rgb();
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
  };
  // Coloured marks are drawn two pixels thick, so the colour shows.
  const int thick = options.colourByCode ? 2 : 1;
  for (std::size_t i = 0; i < points_.points.size(); ++i) {
    if (groups_.first[i] != static_cast<int>(i)) continue;
    const ScreenPos s = view.ToScreen(points_.points[i].at);
    if (!view.Shows(s, -kMarkerArm - 2)) continue;
    colour = MarkColour(static_cast<int>(i), options);
    // Shown, so well within whole pixels: rounded without a library call.
    const int x = static_cast<int>(s.x + 1e4 + 0.5) - 10000;
    const int y = static_cast<int>(s.y + 1e4 + 0.5) - 10000;
    for (int t = 0; t < thick; ++t) {
      for (int d = -kMarkerArm; d <= kMarkerArm; ++d) {
        set(x + d, y + t);
        set(x + t, y + d);
      }
    }
  }
}

void PlanRenderer::PaintMarkerPaths(QPainter& painter, const PlanView& view,
                                    const PlanPaintOptions& options) const {
  // One path per colour.
  std::vector<std::pair<QRgb, QPainterPath>> paths;
  for (std::size_t i = 0; i < points_.points.size(); ++i) {
    if (groups_.first[i] != static_cast<int>(i)) continue;
    const ScreenPos s = view.ToScreen(points_.points[i].at);
    if (!view.Shows(s, -kMarkerArm - 1)) continue;
    const QRgb colour = MarkColour(static_cast<int>(i), options);
    auto it = std::find_if(paths.begin(), paths.end(), [&](const auto& p) { return p.first == colour; });
    if (it == paths.end()) it = paths.insert(paths.end(), {colour, QPainterPath()});
    it->second.moveTo(s.x - kMarkerArm, s.y);
    it->second.lineTo(s.x + kMarkerArm, s.y);
    it->second.moveTo(s.x, s.y - kMarkerArm);
    it->second.lineTo(s.x, s.y + kMarkerArm);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  for (const auto& [colour, path] : paths) {
    painter.setPen(QPen(QColor::fromRgb(colour), options.colourByCode ? 1.5 : 0));
    painter.drawPath(path);
  }
}

void PlanRenderer::PaintSelection(QPainter& painter, const PlanView& view,
                                  const PlanPaintOptions& options) const {
  const QRectF box(-1000, -1000, view.Width() + 2000, view.Height() + 2000);
  QPolygonF corners;
  for (const int row : options.measureRows) {
    const int index = IndexOfRow(row);
    if (index < 0) continue;
    const ScreenPos s = view.ToScreen(points_.points[static_cast<std::size_t>(index)].at);
    corners << QPointF(s.x, s.y);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (corners.size() >= 3) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMeasureFill);
    painter.drawPolygon(ClipPolygon(corners, box));
  }
  if (corners.size() >= 2) {
    painter.setPen(QPen(kMeasure, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qsizetype sides = corners.size() >= 3 ? corners.size() : 1;
    for (qsizetype i = 0; i < sides; ++i) {
      QPointF a = corners[i];
      QPointF b = corners[(i + 1) % corners.size()];
      if (ClipSegment(a, b, box)) painter.drawLine(a, b);
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kMeasure, 1.5));
  for (const QPointF& c : corners) {
    if (box.contains(c)) painter.drawEllipse(c, 4.5, 4.5);
  }
  // The highlighted point: a ring around its marker.
  const int selected = IndexOfRow(options.selectedRow);
  if (selected >= 0) {
    const ScreenPos s = view.ToScreen(points_.points[static_cast<std::size_t>(selected)].at);
    if (box.contains(QPointF(s.x, s.y))) {
      painter.setPen(QPen(kSelected, 2));
      painter.drawEllipse(QPointF(s.x, s.y), 6.0, 6.0);
    }
  }
}

void PlanRenderer::PaintLabelsOnLayer(const std::vector<PlacedLabel>& labels, int selected) const {
  if (labels.empty()) return;
  const QSize size = layer_.size();
  if (textLayer_.size() != size) {
    textLayer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    textLayer_.fill(Qt::transparent);
  }
  // Each label's area: its box and the halo around it. The letters are
  // drawn into the text layer within their areas only, and every pixel
  // laid on the layer is cleared again, so the text layer is empty at the
  // start of every frame without being filled.
  const QRect bounds(QPoint(0, 0), size);
  std::vector<QRect> areas(labels.size());
  {
    QPainter text(&textLayer_);
    text.setFont(font_);
    text.setRenderHint(QPainter::TextAntialiasing, true);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      areas[i] = labels[i].box.toAlignedRect().adjusted(-kHalo, -kHalo, kHalo, kHalo) & bounds;
      if (areas[i].isEmpty()) continue;
      text.setClipRect(areas[i]);
      text.setPen(labels[i].point == selected ? kSelected : kLabel);
      text.drawText(labels[i].baseline, labels[i].text);
    }
  }

  // The halo: the letters grown by one pixel in full white and by two at
  // half strength, laid under them, so that they read over marks, lines
  // and other letters. White ground stays white, so only the few pixels of
  // an area that are not white need their halo worked out.
  constexpr int pad = 2;
  constexpr QRgb white = 0xffffffff;
  std::vector<std::uint8_t>& alpha = haloAlpha_;
  // x / 255 rounded, for x up to 255 * 255.
  auto div255 = [](int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
  for (const QRect& area : areas) {
    if (area.isEmpty()) continue;
    const int w = area.width(), h = area.height();
    bool anyGround = false;
    for (int y = area.top(); y <= area.bottom() && !anyGround; ++y) {
      const QRgb* dst = reinterpret_cast<const QRgb*>(layer_.constScanLine(y)) + area.left();
      for (int x = 0; x < w; ++x) anyGround = anyGround || dst[x] != white;
    }
    if (!anyGround) continue;
    const int stride = w + 2 * pad;
    alpha.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2 * pad), 0);
    for (int y = 0; y < h; ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(textLayer_.constScanLine(area.top() + y)) + area.left();
      std::uint8_t* a = &alpha[static_cast<std::size_t>(y + pad) * stride + pad];
      for (int x = 0; x < w; ++x) a[x] = static_cast<std::uint8_t>(src[x] >> 24);
    }
    for (int y = 0; y < h; ++y) {
      QRgb* dst = reinterpret_cast<QRgb*>(layer_.scanLine(area.top() + y)) + area.left();
      for (int x = 0; x < w; ++x) {
        if (dst[x] == white) continue;
        int m1 = 0, m2 = 0;
        for (int dy = -2; dy <= 2; ++dy) {
          const std::uint8_t* a = &alpha[static_cast<std::size_t>(y + pad + dy) * stride + pad + x];
          const int inner = std::max({a[-1], a[0], a[1]});
          m2 = std::max({m2, inner, int(a[-2]), int(a[2])});
          if (dy >= -1 && dy <= 1) m1 = std::max(m1, inner);
        }
        const int halo = std::max(m1, m2 / 2);
        if (halo == 0) continue;
        const QRgb d = dst[x];
        auto lift = [&](int c) { return c + div255((255 - c) * halo); };
        dst[x] = qRgb(lift(qRed(d)), lift(qGreen(d)), lift(qBlue(d)));
      }
    }
  }
  // The letters over their halos, each pixel once even where two areas
  // meet: a pixel laid on the layer is cleared from the text layer.
  for (const QRect& area : areas) {
    if (area.isEmpty()) continue;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgb* src = reinterpret_cast<QRgb*>(textLayer_.scanLine(y));
      QRgb* dst = reinterpret_cast<QRgb*>(layer_.scanLine(y));
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb s = src[x];
        if (s == 0) continue;
        const int keep = 255 - qAlpha(s);
        const QRgb d = dst[x];
        dst[x] = qRgb(qRed(s) + div255(qRed(d) * keep), qGreen(s) + div255(qGreen(d) * keep),
                      qBlue(s) + div255(qBlue(d) * keep));
        src[x] = 0;
      }
    }
  }
}

void PlanRenderer::PaintLabelsWithPaths(QPainter& painter, const std::vector<PlacedLabel>& labels,
                                        int selected) const {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const QPen halo(kBackground, 2 * kHalo - 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  for (const PlacedLabel& label : labels) {
    QPainterPath outline;
    outline.addText(label.baseline, font_, label.text);
    painter.strokePath(outline, halo);
    painter.setPen(label.point == selected ? kSelected : kLabel);
    painter.drawText(label.baseline, label.text);
  }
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
