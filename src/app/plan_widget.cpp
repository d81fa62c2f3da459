#include "app/plan_widget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace ostrel {

namespace {

constexpr double kKeyZoom = 1.25;
// One notch of an ordinary wheel (120 eighths of a degree) zooms by 1.2.
constexpr double kWheelZoomPerEighth = 1.0015205;
// A press that moves less than this is a click, not a drag.
constexpr int kDragThreshold = 3;
// A selected point closer to the edge than this is brought into the middle.
constexpr double kVisibleMargin = 10;

}  // namespace

PlanWidget::PlanWidget(const PointTable& table, QWidget* parent) : QWidget(parent), table_(table) {
  setObjectName(QStringLiteral("PlanView1"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button pressed show the ground under the cursor.
  setMouseTracking(true);
  cursorLabel_ = new QLabel(this);
  cursorLabel_->setObjectName(QStringLiteral("CursorCoordinates"));
  cursorLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  cursorLabel_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 200); padding: 1px 3px;"));
  cursorLabel_->hide();

  FitAllAction = new QAction(QStringLiteral("全部显示"), this);
  FitAllAction->setObjectName(QStringLiteral("PlanFitAll"));
  connect(FitAllAction, &QAction::triggered, this, &PlanWidget::FitAll);
  ShowCodesAction = new QAction(QStringLiteral("显示特征码"), this);
  ShowCodesAction->setObjectName(QStringLiteral("PlanShowCodes"));
  ShowCodesAction->setCheckable(true);
  connect(ShowCodesAction, &QAction::toggled, this, &PlanWidget::SetShowCodes);
}

void PlanWidget::Follow(QAbstractItemModel* model) {
  connect(model, &QAbstractItemModel::dataChanged, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::modelReset, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::layoutChanged, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::rowsInserted, this, &PlanWidget::TableChanged);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &PlanWidget::TableChanged);
}

void PlanWidget::TableChanged() {
  // Read the table again only when it is next needed: a command that
  // reports many changes costs one reading.
  pointsStale_ = true;
  update();
}

void PlanWidget::SetJobKey(const std::string& key) {
  if (key == jobKey_) return;
  jobKey_ = key;
  followsFit_ = true;
  pointsStale_ = true;
  update();
}

void PlanWidget::EnsureCurrent() {
  view_.Resize(width(), height());
  if (!pointsStale_) return;
  renderer_.SetPoints(table_);
  pointsStale_ = false;
  if (followsFit_) view_ = ostrel::FitAll(renderer_.Points().points, width(), height(), PlanRenderer::kFitMargin);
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

void PlanWidget::ZoomAbout(QPointF anchor, double factor) {
  EnsureCurrent();
  view_.ZoomAbout({anchor.x(), anchor.y()}, factor);
  followsFit_ = false;
  update();
}

void PlanWidget::paintEvent(QPaintEvent*) {
  EnsureCurrent();
  QPainter painter(this);
  renderer_.Paint(painter, view_, options_);
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight().color(), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void PlanWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A fitted picture stays fitted; a moved one keeps its centre and scale.
  if (followsFit_) pointsStale_ = true;
}

void PlanWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CentreOnSelectedIfHidden();
}

void PlanWidget::wheelEvent(QWheelEvent* event) {
  const int eighths = event->angleDelta().y();
  if (eighths == 0) {
    event->ignore();
    return;
  }
  ZoomAbout(event->position(), std::pow(kWheelZoomPerEighth, eighths));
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

void PlanWidget::SetCursorExtraText(std::function<QString(GroundPos)> extra) {
  cursorExtra_ = std::move(extra);
}

QString PlanWidget::CursorText() const { return cursorLabel_->isVisible() ? cursorLabel_->text() : QString(); }

void PlanWidget::ShowCursorAt(QPointF at) {
  EnsureCurrent();
  const GroundPos ground = view_.ToGround({at.x(), at.y()});
  QString text = QStringLiteral("N %1  E %2").arg(ground.n, 0, 'f', 3).arg(ground.e, 0, 'f', 3);
  if (cursorExtra_) {
    const QString extra = cursorExtra_(ground);
    if (!extra.isEmpty()) text += QStringLiteral("  ") + extra;
  }
  cursorLabel_->setText(text);
  cursorLabel_->adjustSize();
  cursorLabel_->move(width() - cursorLabel_->width() - 4, height() - cursorLabel_->height() - 4);
  cursorLabel_->show();
}

void PlanWidget::leaveEvent(QEvent* event) {
  cursorLabel_->hide();
  QWidget::leaveEvent(event);
}

void PlanWidget::mouseMoveEvent(QMouseEvent* event) {
  ShowCursorAt(event->position());
  if (!pressed_) return;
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
  if (index >= 0) emit pointClicked(renderer_.Points().points[static_cast<std::size_t>(index)].row);
}

void PlanWidget::keyPressEvent(QKeyEvent* event) {
  const QPointF centre(width() / 2.0, height() / 2.0);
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
  menu.exec(event->globalPos());
}

}  // namespace ostrel
