#pragma once
// The plan view beside the point table: the job's points drawn to scale by
// the shared plan renderer. It follows the table through the model that
// shows it (every change the model reports redraws), highlights the current
// row's point and reports clicks on points; the wheel zooms about the
// cursor, dragging pans, + and - zoom, Home fits all.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "document/job.h"
#include "document/plan_geometry.h"
#include "plan/plan_renderer.h"

class QAbstractItemModel;
class QAction;
class QLabel;

namespace ostrel {

class PlanWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PlanWidget(const PointTable& table, QWidget* parent = nullptr);

  // Redraws whenever `model` reports a change of the table.
  void Follow(QAbstractItemModel* model);
  // Which job is shown. Another job (opened, received, new) is fitted
  // whole again even after the user moved the view.
  void SetJobKey(const std::string& key);
  // Highlights the point of a data row (0: none) and, when it lies off
  // the view, centres the view on it.
  void SetSelectedRow(int row);
  int SelectedRow() const { return options_.selectedRow; }

  void FitAll();
  void SetShowCodes(bool show);
  bool ShowCodes() const { return options_.showCodes; }
  void ZoomAbout(QPointF anchor, double factor);

  // The view and the drawing as they are now, the points brought up to
  // date with the table first.
  const PlanView& View();
  const PlanRenderer& Renderer();
  // Where a data row's point is on the widget, if it is a point.
  std::optional<QPointF> PositionOfRow(int row);

  QAction* FitAllAction = nullptr;
  QAction* ShowCodesAction = nullptr;

  // The ground under the cursor is shown in the bottom right corner as N
  // and E, followed by what `extra` gives for it (the longitude and
  // latitude when a coordinate system is chosen); none: N and E alone.
  void SetCursorExtraText(std::function<QString(GroundPos)> extra);
  QString CursorText() const;

 signals:
  // A click on (or next to) the point of a data row.
  void pointClicked(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void TableChanged();
  void EnsureCurrent();
  void CentreOnSelectedIfHidden();
  void ShowCursorAt(QPointF at);

  const PointTable& table_;
  PlanRenderer renderer_;
  PlanView view_;
  PlanPaintOptions options_;
  bool pointsStale_ = true;
  // The view is the fitted one (the user has not moved it since), so it is
  // fitted again as the points change.
  bool followsFit_ = true;
  std::string jobKey_;
  QPoint pressPos_;
  QPoint lastPos_;
  bool pressed_ = false;
  bool dragging_ = false;
  QLabel* cursorLabel_ = nullptr;
  std::function<QString(GroundPos)> cursorExtra_;
};

}  // namespace ostrel
