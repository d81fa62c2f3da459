#include "app/plan_widget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/gbk_text.h"
#include "app/message_box.h"
#include "document/measure.h"
#include "plan/plan_page.h"

namespace ostrel {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::SetFullText(const QString& text) {
  if (text == full_) return;
  full_ = text;
  setToolTip(text);
  setText(text);
  update();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(full_, Qt::ElideRight, area.width()));
}

namespace {

constexpr double kKeyZoom = 1.25;
// One notch of an ordinary wheel (120 eighths of a degree) zooms by 1.2.
constexpr double kWheelZoomPerEighth = 1.0015205;
// A press that moves less than this is a click, not a drag.
constexpr int kDragThreshold = 3;
// A selected point closer to the edge than this is brought into the middle.
constexpr double kVisibleMargin = 10;

QString Cell(const PointTable& table, int col, int row) { return FromGbk(table.Cell(col, row)).trimmed(); }

QString Metres(double value, bool plusSign = false) {
  return QString::fromStdString(FormatFixed(value, 3, plusSign)) + QStringLiteral(" m");
}

}  // namespace

PlanWidget::PlanWidget(const PointTable& table, QWidget* parent) : QWidget(parent), table_(table) {
  setObjectName(QStringLiteral("planView"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button pressed tell the cursor's ground and the tips.
  setMouseTracking(true);

  FitAllAction = new QAction(QStringLiteral("全部显示"), this);
  FitAllAction->setObjectName(QStringLiteral("PlanFitAll"));
  connect(FitAllAction, &QAction::triggered, this, &PlanWidget::FitAll);
  ShowCodesAction = new QAction(QStringLiteral("显示特征码"), this);
  ShowCodesAction->setObjectName(QStringLiteral("PlanShowCodes"));
  ShowCodesAction->setCheckable(true);
  connect(ShowCodesAction, &QAction::toggled, this, &PlanWidget::SetShowCodes);
  ColourByCodeAction = new QAction(QStringLiteral("按特征码着色"), this);
  ColourByCodeAction->setObjectName(QStringLiteral("PlanColourByCode"));
  ColourByCodeAction->setCheckable(true);
  connect(ColourByCodeAction, &QAction::toggled, this, &PlanWidget::SetColourByCode);
  ClearMeasureAction = new QAction(QStringLiteral("清除量算"), this);
  ClearMeasureAction->setObjectName(QStringLiteral("PlanClearMeasure"));
  ClearMeasureAction->setEnabled(false);
  connect(ClearMeasureAction, &QAction::triggered, this, &PlanWidget::ClearMeasure);
  PrintAction = new QAction(QStringLiteral("打印平面图..."), this);
  PrintAction->setObjectName(QStringLiteral("PlanPrint"));
  connect(PrintAction, &QAction::triggered, this, &PlanWidget::PrintFromMenu);
  printDialog = StandardPrintDialog(this);

  // The status line under the drawing: the figures measured on the left,
  // the ground under the cursor on the right.
  status_ = new QWidget(this);
  status_->setObjectName(QStringLiteral("PlanStatus"));
  status_->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(status_);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(12);
  measureLabel_ = new QLabel(status_);
  measureLabel_->setObjectName(QStringLiteral("PlanMeasure"));
  measureLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  measureLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  cursorLabel_ = new QLabel(status_);
  cursorLabel_->setObjectName(QStringLiteral("PlanCursor"));
  cursorLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // N and E under the cursor are read whole; the other readouts (longitude
  // and latitude) come after them and give way first, shortened with "…"
  // (their whole text is their tip); the figures measured take the rest.
  cursorLabel_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  readoutLabel_ = new ElidedLabel(status_);
  readoutLabel_->setObjectName(QStringLiteral("PlanReadouts"));
  readoutLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  readoutLabel_->hide();
  layout->addWidget(measureLabel_, 1);
  layout->addWidget(cursorLabel_, 0);
  layout->addWidget(readoutLabel_, 1);
  status_->setFixedHeight(fontMetrics().height() + 6);
  status_->setCursor(Qt::ArrowCursor);

  AddCursorReadout(&PlanWidget::GroundText);
}

void PlanWidget::Follow(QAbstractItemModel* model) {
  connect(model, &QAbstractItemModel::dataChanged, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::modelReset, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::layoutChanged, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::rowsInserted, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &PlanWidget::TableChanged);
}

void PlanWidget::FollowSelection(QItemSelectionModel* selection) {
  tableSelection_ = selection;
  connect(selection, &QItemSelectionModel::selectionChanged, this, &PlanWidget::TableSelectionChanged);
}

void PlanWidget::TableSelectionChanged() {
  // The table selects one block of cells: its rows are measured, in the
  // order the selection was drawn (upwards when the current cell is at the
  // top).
  std::vector<int> rows;
  for (const QItemSelectionRange& range : tableSelection_->selection()) {
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r + 1);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.size() >= 2) {
    if (tableSelection_->currentIndex().row() + 1 == rows.front()) std::reverse(rows.begin(), rows.end());
    SetMeasureRows(std::move(rows));
    measureFromTable_ = true;
  } else if (measureFromTable_) {
    ClearMeasure();
  }
}

void PlanWidget::TableChanged() {
  // Read the table again only when it is next needed: a command that
  // reports many changes costs one reading.
  pointsStale_ = true;
  update();
  // The figures measured follow the table too, once for a burst of changes.
  if (!options_.measureRows.empty() && !statusPending_) {
    statusPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          statusPending_ = false;
          UpdateStatus();
        },
        Qt::QueuedConnection);
  }
}

void PlanWidget::SetJobKey(const std::string& key) {
  if (key == jobKey_) return;
  jobKey_ = key;
  followsFit_ = true;
  pointsStale_ = true;
  options_.measureRows.clear();
  measureFromTable_ = false;
  update();
  UpdateStatus();
}

QRect PlanWidget::CanvasRect() const {
  return QRect(0, 0, width(), std::max(height() - status_->height(), 1));
}

void PlanWidget::EnsureCurrent() {
  const QRect canvas = CanvasRect();
  view_.Resize(canvas.width(), canvas.height());
  if (!pointsStale_) return;
  renderer_.SetPoints(table_);
  pointsStale_ = false;
  if (followsFit_) view_ = renderer_.FitAll(canvas.width(), canvas.height(), options_);
}

const PlanView& PlanWidget::View() {
  EnsureCurrent();
  return view_;
}

const PlanRenderer& PlanWidget::Renderer() {
  EnsureCurrent();
  return renderer_;
}

std::optional<QPointF> PlanWidget::PositionOfRow(int row) {
  EnsureCurrent();
  const int index = renderer_.IndexOfRow(row);
  if (index < 0) return std::nullopt;
  const ScreenPos s = view_.ToScreen(renderer_.Points().points[static_cast<std::size_t>(index)].at);
  return QPointF(s.x, s.y);
}

void PlanWidget::SetSelectedRow(int row) {
  if (row == options_.selectedRow) return;
  options_.selectedRow = row;
  // A hidden view catches up when it is shown.
  if (isVisible()) CentreOnSelectedIfHidden();
  update();
}

void PlanWidget::CentreOnSelectedIfHidden() {
  const std::optional<QPointF> at = PositionOfRow(options_.selectedRow);
  if (!at || view_.Shows({at->x(), at->y()}, kVisibleMargin)) return;
  const int index = renderer_.IndexOfRow(options_.selectedRow);
  view_.CentreOn(renderer_.Points().points[static_cast<std::size_t>(index)].at);
  followsFit_ = false;
}

void PlanWidget::FitAll() {
  followsFit_ = true;
  pointsStale_ = true;  // read again and fitted
  EnsureCurrent();
  update();
}

void PlanWidget::SetShowCodes(bool show) {
  if (ShowCodesAction->isChecked() != show) ShowCodesAction->setChecked(show);
  options_.showCodes = show;
  update();
}

void PlanWidget::SetColourByCode(bool colour) {
  if (ColourByCodeAction->isChecked() != colour) ColourByCodeAction->setChecked(colour);
  options_.colourByCode = colour;
  update();
}

void PlanWidget::ZoomAbout(QPointF anchor, double factor) {
  EnsureCurrent();
  view_.ZoomAbout({anchor.x(), anchor.y()}, factor);
  followsFit_ = false;
  update();
}

void PlanWidget::SetMeasureRows(std::vector<int> rows) {
  measureFromTable_ = false;
  if (rows == options_.measureRows) return;
  options_.measureRows = std::move(rows);
  ClearMeasureAction->setEnabled(!options_.measureRows.empty());
  update();
  UpdateStatus();
}

QString PlanWidget::MeasureText() {
  if (options_.measureRows.size() < 2) return {};
  EnsureCurrent();
  struct Corner {
    GroundPos at;
    int row;
  };
  std::vector<Corner> corners;
  for (const int row : options_.measureRows) {
    const int index = renderer_.IndexOfRow(row);
    if (index >= 0) corners.push_back({renderer_.Points().points[static_cast<std::size_t>(index)].at, row});
  }
  if (corners.size() < 2) return {};
  if (corners.size() == 2) {
    const Corner& a = corners[0];
    const Corner& b = corners[1];
    const std::optional<double> bearing = GridBearing(a.at, b.at);
    const std::optional<double> za = ParseCoordinate(table_.Cell(kColZ, a.row));
    const std::optional<double> zb = ParseCoordinate(table_.Cell(kColZ, b.row));
    return QStringLiteral("平距 %1  方位角 %2  高差 %3")
        .arg(Metres(HorizontalDistance(a.at, b.at)),
             bearing ? QString::fromStdString(FormatDms(*bearing)) : QStringLiteral("—"),
             za && zb ? Metres(*zb - *za, true) : QStringLiteral("—"));
  }
  std::vector<GroundPos> at;
  for (const Corner& c : corners) at.push_back(c.at);
  const PolygonFigures f = MeasurePolygon(at);
  QString text = QStringLiteral("%1 点  面积 %2 m² (%3 亩)  周长 %4")
                     .arg(QString::number(corners.size()), QString::fromStdString(FormatFixed(f.area, 3)),
                          QString::fromStdString(FormatFixed(f.area / kSquareMetresPerMu, 4)), Metres(f.perimeter));
  if (f.sidesCross) text += QStringLiteral("  边线相交");
  return text;
}

void PlanWidget::AddCursorReadout(CursorReadout readout) {
  readouts_.push_back(std::move(readout));
  UpdateStatus();
}

void PlanWidget::SetCursorExtraText(CursorReadout extra) {
  extraReadout_ = std::move(extra);
  UpdateStatus();
}

QString PlanWidget::GroundText(GroundPos at) {
  return QStringLiteral("N %1  E %2").arg(at.n, 0, 'f', 3).arg(at.e, 0, 'f', 3);
}

QString PlanWidget::CursorText() const { return cursorText_; }

void PlanWidget::UpdateStatus() {
  const QString measured = MeasureText();
  measureLabel_->setText(measured);
  measureLabel_->setToolTip(measured);
  QStringList parts;
  QString ground;
  if (cursor_) {
    for (const CursorReadout& readout : readouts_) {
      const QString part = readout(*cursor_);
      if (part.isEmpty()) continue;
      if (ground.isEmpty() && parts.isEmpty()) ground = part;
      else parts << part;
    }
    if (extraReadout_) {
      const QString part = extraReadout_(*cursor_);
      if (!part.isEmpty()) parts << part;
    }
  }
  const QString others = parts.join(QStringLiteral("  "));
  cursorText_ = others.isEmpty() ? ground : ground.isEmpty() ? others : ground + QStringLiteral("  ") + others;
  cursorLabel_->setText(ground);
  readoutLabel_->SetFullText(others);
  readoutLabel_->setVisible(!others.isEmpty());
  // Nothing measured: the readouts keep to the right.
  measureLabel_->setVisible(!measured.isEmpty() || others.isEmpty());
}

void PlanWidget::ShowCursorAt(QPointF at) {
  EnsureCurrent();
  if (CanvasRect().contains(at.toPoint())) cursor_ = view_.ToGround({at.x(), at.y()});
  else cursor_.reset();
  UpdateStatus();
}

QString PlanWidget::TipTextAt(QPointF at) {
  EnsureCurrent();
  if (!CanvasRect().contains(at.toPoint())) return {};
  const int index = NearestPoint(view_, renderer_.Points().points, {at.x(), at.y()}, PlanRenderer::kPickRadius);
  if (index < 0) return {};
  const std::vector<int> rows =
      renderer_.RowsAtPlaceOf(renderer_.Points().points[static_cast<std::size_t>(index)].row);
  // One line per point, never wrapped: its name and code, then each number
  // with its letter ("N 3375090.676  E 528146.638  Z 22.152"), so that no
  // two numbers run together.
  QString html = QStringLiteral("<p style=\"white-space:pre\">");
  bool first = true;
  for (const int row : rows) {
    QStringList parts;
    parts << QStringLiteral("<b>%1</b>").arg(Cell(table_, kColName, row).toHtmlEscaped());
    const QString code = Cell(table_, kColCode, row);
    if (!code.isEmpty()) parts << code.toHtmlEscaped();
    parts << QStringLiteral("N %1").arg(Cell(table_, kColN, row).toHtmlEscaped())
          << QStringLiteral("E %1").arg(Cell(table_, kColE, row).toHtmlEscaped());
    const QString z = Cell(table_, kColZ, row);
    if (!z.isEmpty()) parts << QStringLiteral("Z %1").arg(z.toHtmlEscaped());
    if (!first) html += QStringLiteral("<br>");
    first = false;
    html += parts.join(QStringLiteral("  "));
  }
  html += QStringLiteral("</p>");
  if (rows.size() > 1) html += QStringLiteral("<p>%1 点同位</p>").arg(rows.size());
  return html;
}

void PlanWidget::ShowTipAt(QPointF at, QPoint global) {
  const QString tip = TipTextAt(at);
  if (tip == tipShown_) return;
  tipShown_ = tip;
  if (tip.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(global, tip, this);
}

bool PlanWidget::PrintPlan(QPrinter& printer) {
  printer.setDocName(QString::fromStdString(jobTitle_));
  if (!printDialog || !printDialog(printer)) return false;
  PrintKeepingOldFile(printer, [&] { PaintPlanPage(printer); });
  return true;
}

void PlanWidget::PaintPlanPage(QPrinter& printer) {
  EnsureCurrent();
  PlanRenderer page(PlanLabelFont(kPageLabelSize));
  page.SetPoints(table_);
  const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
  PlanPaintOptions options = options_;
  // Paper carries the plan, not the screen's marks: no current point, no
  // measuring.
  options.selectedRow = 0;
  options.measureRows.clear();
  GroundPos centre = view_.Centre();
  double denominator = 0;
  if (followsFit_ || page.Points().points.empty()) {
    const PageFit fit = FitPlanPage(page, area, options);
    centre = fit.centre;
    denominator = StandardScaleDenominator(PageScale(1) / fit.scale);
  } else {
    // The ground in view, on the page at the largest map scale that holds it.
    const PlanPageLayout layout = LayOutPlanPage(area);
    const double perMetre = std::min(layout.frame.width() / (view_.Width() / view_.Scale()),
                                     layout.frame.height() / (view_.Height() / view_.Scale()));
    denominator = StandardScaleDenominator(PageScale(1) / perMetre);
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("打印机无法开始打印。");
  const double perUnit = printer.resolution() / 25.4 / kPageUnitsPerMm;
  painter.scale(perUnit, perUnit);
  ostrel::PaintPlanPage(painter, page, area, centre, denominator,
                        {QString::fromStdString(jobTitle_), QDate::currentDate().toString(Qt::ISODate)}, options);
  painter.end();
}

void PlanWidget::PrintFromMenu() {
  try {
    PrintPlan(ProgramPrinter());
  } catch (const std::exception& e) {
    ShowFailure(QString::fromUtf8(e.what()), this);
  }
}

void PlanWidget::paintEvent(QPaintEvent*) {
  EnsureCurrent();
  QPainter painter(this);
  painter.setClipRect(CanvasRect());
  renderer_.Paint(painter, view_, options_);
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight().color(), 1));
    painter.drawRect(CanvasRect().adjusted(0, 0, -1, -1));
  }
}

void PlanWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  status_->setGeometry(0, height() - status_->height(), width(), status_->height());
  // A fitted picture stays fitted; a moved one keeps its centre and scale.
  if (followsFit_) pointsStale_ = true;
}

void PlanWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CentreOnSelectedIfHidden();
  UpdateStatus();
}

void PlanWidget::wheelEvent(QWheelEvent* event) {
  const int eighths = event->angleDelta().y();
  if (eighths == 0) {
    event->ignore();
    return;
  }
  ZoomAbout(event->position(), std::pow(kWheelZoomPerEighth, eighths));
  ShowCursorAt(event->position());
  event->accept();
}

void PlanWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = event->position().toPoint();
  event->accept();
}

void PlanWidget::mouseMoveEvent(QMouseEvent* event) {
  ShowCursorAt(event->position());
  if (!pressed_) {
    ShowTipAt(event->position(), event->globalPosition().toPoint());
    return;
  }
  const QPoint at = event->position().toPoint();
  if (!dragging_ && (at - pressPos_).manhattanLength() < kDragThreshold) return;
  if (!dragging_) setCursor(Qt::ClosedHandCursor);
  dragging_ = true;
  EnsureCurrent();
  view_.PanBy(at.x() - lastPos_.x(), at.y() - lastPos_.y());
  followsFit_ = false;
  lastPos_ = at;
  update();
}

void PlanWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    unsetCursor();
    return;
  }
  EnsureCurrent();
  const QPointF at = event->position();
  const int index = NearestPoint(view_, renderer_.Points().points, {at.x(), at.y()},
                                 PlanRenderer::kPickRadius);
  const int row = index >= 0 ? renderer_.Points().points[static_cast<std::size_t>(index)].row : 0;
  if (event->modifiers() & Qt::ControlModifier) {
    // Ctrl+click adds the point to the measuring, or takes it out again.
    if (row == 0) return;
    std::vector<int> rows = measureFromTable_ ? std::vector<int>{} : options_.measureRows;
    const auto found = std::find(rows.begin(), rows.end(), row);
    if (found != rows.end()) rows.erase(found);
    else rows.push_back(row);
    SetMeasureRows(std::move(rows));
    return;
  }
  if (!measureFromTable_) ClearMeasure();
  if (row > 0) emit pointClicked(row);
}

void PlanWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  cursor_.reset();
  tipShown_.clear();
  UpdateStatus();
}

void PlanWidget::keyPressEvent(QKeyEvent* event) {
  const QPointF centre(width() / 2.0, CanvasRect().height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAbout(centre, kKeyZoom);
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      ZoomAbout(centre, 1 / kKeyZoom);
      break;
    case Qt::Key_Home:
      FitAll();
      break;
    case Qt::Key_Escape:
      if (options_.measureRows.empty()) {
        QWidget::keyPressEvent(event);
        return;
      }
      ClearMeasure();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void PlanWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(FitAllAction);
  menu.addAction(ShowCodesAction);
  menu.addAction(ColourByCodeAction);
  menu.addSeparator();
  menu.addAction(ClearMeasureAction);
  menu.addSeparator();
  menu.addAction(PrintAction);
  menu.exec(event->globalPos());
}

}  // namespace ostrel
