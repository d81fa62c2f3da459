#pragma once
// The plan view beside the point table: the job's points drawn to scale by
// the shared plan renderer, with a status line under the drawing. It
// follows the table through the model that shows it (every change the
// model reports redraws), highlights the current row's point and reports
// clicks on points; the wheel zooms about the cursor, dragging pans, + and -
// zoom, Home fits all.
//
// Where am I: the status line gives the ground under the cursor (N and E to
// the millimetre, and whatever other readouts are added), and hovering over
// a point shows what the table holds for it and every point at its place.
// Measuring: two or more points, Ctrl+clicked in the plan or selected as
// rows of the table, are joined by a line or a polygon in the order chosen,
// and the status line gives the distance, bearing and height difference, or
// the area and perimeter. Esc ends the measuring.
#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/printing.h"
#include "document/job.h"
#include "document/plan_geometry.h"
#include "plan/plan_renderer.h"

class QAbstractItemModel;
class QAction;
class QItemSelectionModel;
class QPrinter;

namespace ostrel {

// A line of text that gives way when its room is short: shortened with
// "…" at the end, the whole of it in its tip.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void SetFullText(const QString& text);
  const QString& FullText() const { return full_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString full_;
};

class PlanWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PlanWidget(const PointTable& table, QWidget* parent = nullptr);

  // Redraws whenever `model` reports a change of the table.
  void Follow(QAbstractItemModel* model);
  // Measures the rows selected in the table whenever two or more are.
  void FollowSelection(QItemSelectionModel* selection);
  // Which job is shown. Another job (opened, received, new) is fitted
  // whole again even after the user moved the view.
  void SetJobKey(const std::string& key);
  // The job's name on a printed plan (UTF-8).
  void SetJobTitle(const std::string& title) { jobTitle_ = title; }
  // Highlights the point of a data row (0: none) and, when it lies off
  // the view, centres the view on it.
  void SetSelectedRow(int row);
  int SelectedRow() const { return options_.selectedRow; }

  void FitAll();
  void SetShowCodes(bool show);
  bool ShowCodes() const { return options_.showCodes; }
  void SetColourByCode(bool colour);
  bool ColourByCode() const { return options_.colourByCode; }
  void ZoomAbout(QPointF anchor, double factor);

  // The points being measured, as data rows in the order chosen.
  void SetMeasureRows(std::vector<int> rows);
  const std::vector<int>& MeasureRows() const { return options_.measureRows; }
  void ClearMeasure() { SetMeasureRows({}); }
  // The figures the status line shows for them; empty for fewer than two.
  QString MeasureText();

  // The status line's account of the ground under the cursor: each readout
  // gives a part, joined in the order added. The first, always there, is
  // N and E (GroundText).
  using CursorReadout = std::function<QString(GroundPos)>;
  void AddCursorReadout(CursorReadout readout);
  // One readout that is replaced rather than added to (the longitude and
  // latitude of the chosen coordinate system, which the user may change);
  // an empty one takes it away. It comes after the added ones.
  void SetCursorExtraText(CursorReadout extra);
  // "N 3456120.123  E 512030.456": to the millimetre, as the table holds them.
  static QString GroundText(GroundPos at);
  // What the status line shows now for the cursor (empty when it is not
  // over the drawing).
  QString CursorText() const;
  // The text of the tip for the point at or near `at` on the widget (every
  // point at its place); empty when no point is that near.
  QString TipTextAt(QPointF at);

  // The Print command of the view: the dialog, then the plan on one page
  // with a title block: the whole job when the view shows it all, else the
  // part in view, at the largest map scale that fits. Returns whether it
  // printed; a printer that will not start throws std::runtime_error.
  bool PrintPlan(QPrinter& printer);
  // The page alone, on a printer already set up.
  void PaintPlanPage(QPrinter& printer);
  // Asks for the printer; the program's print dialog unless replaced.
  PrintDialogFn printDialog;

  // The view and the drawing as they are now, the points brought up to
  // date with the table first.
  const PlanView& View();
  const PlanRenderer& Renderer();
  const PlanPaintOptions& Options() const { return options_; }
  // Where a data row's point is on the widget, if it is a point.
  std::optional<QPointF> PositionOfRow(int row);
  // The part of the widget the drawing takes (the status line is below).
  QRect CanvasRect() const;

  QAction* FitAllAction = nullptr;
  QAction* ShowCodesAction = nullptr;
  QAction* ColourByCodeAction = nullptr;
  QAction* ClearMeasureAction = nullptr;
  QAction* PrintAction = nullptr;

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
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void TableChanged();
  void EnsureCurrent();
  void CentreOnSelectedIfHidden();
  void TableSelectionChanged();
  void UpdateStatus();
  void ShowCursorAt(QPointF at);
  void ShowTipAt(QPointF at, QPoint global);
  void PrintFromMenu();

  const PointTable& table_;
  PlanRenderer renderer_;
  PlanView view_;
  PlanPaintOptions options_;
  bool pointsStale_ = true;
  // The view is the fitted one (the user has not moved it since), so it is
  // fitted again as the points change.
  bool followsFit_ = true;
  std::string jobKey_;
  std::string jobTitle_;
  QPoint pressPos_;
  QPoint lastPos_;
  bool pressed_ = false;
  bool dragging_ = false;

  QItemSelectionModel* tableSelection_ = nullptr;
  // The points measured came from the table's selection (so a selection of
  // one cell ends the measuring), not from Ctrl+clicks.
  bool measureFromTable_ = false;

  QWidget* status_ = nullptr;
  QLabel* measureLabel_ = nullptr;
  QLabel* cursorLabel_ = nullptr;
  // The readouts after N and E; all of them as one line, as told.
  ElidedLabel* readoutLabel_ = nullptr;
  QString cursorText_;
  std::vector<CursorReadout> readouts_;
  CursorReadout extraReadout_;
  std::optional<GroundPos> cursor_;
  QString tipShown_;
  bool statusPending_ = false;
};

}  // namespace ostrel
