// The plan view in the real main window: its menu entry, the view following
// the table after every kind of change, selection both ways, the rows left
// out, zooming and panning, and labels kept apart.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "app/app_setup.h"
#include "app/plan_widget.h"
#include "base/point_record_line.h"
#include "document/transfer_commands.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Three points well apart, by name: (N, E).
std::string ThreePoints() {
  return PointFileBytes({{"A1", "K1", "1000", "500", "1"},
                         {"B2", "", "1100", "500", "2"},
                         {"C3", "K3", "1000", "700", "3"}});
}

struct PlanFixture : WindowFixture {
  PlanFixture() {
    OpenFile(dir.Write("T.BDT", ThreePoints()));
    action("planViewAction")->trigger();
    QApplication::processEvents();
  }
  PlanWidget* plan() { return control<PlanWidget>("planView"); }
  const PlanPoints& Points() { return plan()->Renderer().Points(); }
  // The points the view draws, as (row, N, E).
  QString Drawn() {
    QStringList parts;
    for (const PlanPoint& p : Points().points)
      parts << QStringLiteral("%1:%2,%3").arg(p.row).arg(p.at.n).arg(p.at.e);
    return parts.join(QLatin1Char(' '));
  }
};

bool Near(QPointF a, QPointF b, double tolerance = 0.5) {
  return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

}  // namespace

class TestPlanView : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void menuEntryShowsAndHidesTheView() {
    WindowFixture f;
    QAction* entry = f.action("planViewAction");
    PlanWidget* plan = f.control<PlanWidget>("planView");
    QCOMPARE(entry->text(), QStringLiteral("平面图"));
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F4));
    // After the entries the tools menu always had.
    const QList<QAction*> tools = f.control<QMenu>("toolsMenu")->actions();
    QCOMPARE(tools.indexOf(entry), tools.indexOf(f.action("userFormatAction")) + 1);
    QVERIFY(!plan->isVisible());

    // F4 from the cell being edited.
    f.FocusTable();
    f.Key(Qt::Key_F4);
    QVERIFY(plan->isVisible());
    QVERIFY(entry->isChecked());
    QVERIFY(!f.job().Modified);  // F4 is no edit of the table
    // Beside the table, in one splitter.
    auto* splitter = qobject_cast<QSplitter*>(plan->parentWidget());
    QVERIFY(splitter);
    QCOMPARE(splitter->indexOf(f.grid()), 0);
    QCOMPARE(splitter->indexOf(plan), 1);
    QVERIFY(f.grid()->isVisible());
    entry->trigger();
    QVERIFY(!plan->isVisible());
    QVERIFY(f.grid()->isVisible());

    // The measurement listing has no points to draw.
    entry->trigger();
    f.OpenFile(f.dir.Write("L.TXT", "listing\r\n"));
    QVERIFY(!plan->isVisible());
    QVERIFY(!entry->isEnabled());
    // Hiding the focused table sends it a Tab, which marks the job changed;
    // that is the table's own matter, not the view's.
    f.job().Modified = false;
    f.OpenFile(f.dir.Write("P.BDT", ThreePoints()));
    QVERIFY(entry->isEnabled());
    QVERIFY(plan->isVisible());
    QCOMPARE(f.answerer.unexpected, 0);
  }

  void drawsTheJobToScaleFittedOnOpening() {
    PlanFixture f;
    QCOMPARE(f.Drawn(), QStringLiteral("1:1000,500 2:1100,500 3:1000,700"));
    const PlanView& view = f.plan()->View();
    const PlanView fitted = FitAll(f.Points().points, f.plan()->width(), f.plan()->height(),
                                   PlanRenderer::kFitMargin);
    QCOMPARE(view.Scale(), fitted.Scale());
    // North up, east right, one scale.
    const QPointF a = *f.plan()->PositionOfRow(1);
    const QPointF b = *f.plan()->PositionOfRow(2);
    const QPointF c = *f.plan()->PositionOfRow(3);
    QVERIFY(Near(QPointF(a.x(), a.y() - 100 * view.Scale()), b));
    QVERIFY(Near(QPointF(a.x() + 200 * view.Scale(), a.y()), c));

    // Moved by the user, then another job opened: fitted again.
    f.plan()->ZoomAbout(a, 8);
    QVERIFY(f.plan()->View().Scale() > fitted.Scale() * 7);
    f.OpenFile(f.dir.Write("U.BDT", ThreePoints()));
    QCOMPARE(f.plan()->View().Scale(), fitted.Scale());
  }

  void followsTheTable_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("typing") << "typing" << "1:1000,500 2:1100,500 3:1000,700 4:1050,650";
    QTest::newRow("paste") << "paste" << "1:777,500 2:1100,500 3:1000,700";
    QTest::newRow("delete") << "delete" << "1:1000,500 3:1000,700";
    QTest::newRow("clear") << "clear" << "";
    QTest::newRow("sort") << "sort" << "1:1000,500 2:1000,700";
    QTest::newRow("open") << "open" << "1:5,6";
    QTest::newRow("receive") << "receive" << "1:20,30 2:21,31";
    QTest::newRow("import") << "import" << "1:100.25,200.5";
  }
  void followsTheTable() {
    QFETCH(QString, how);
    QFETCH(QString, drawn);
    PlanFixture f;
    QCOMPARE(f.Drawn(), QStringLiteral("1:1000,500 2:1100,500 3:1000,700"));
    if (how == QLatin1String("typing")) {
      f.ClickCell(kColName, 4);
      f.Type(QStringLiteral("D4"));
      f.Key(Qt::Key_Return);
      f.Type(QStringLiteral("1050"));
      f.Key(Qt::Key_Return);
      f.Type(QStringLiteral("650"));
      // Each key goes into the table as it is typed: no Enter needed.
    } else if (how == QLatin1String("paste")) {
      QApplication::clipboard()->setText(QStringLiteral("777"));
      f.ClickCell(kColN, 1);
      f.grid()->Editor()->selectAll();
      f.Key(Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("delete")) {
      f.ClickCell(kColName, 2);
      f.answerer.Queue(QMessageBox::Yes);
      f.button("deletePointButton")->click();
    } else if (how == QLatin1String("clear")) {
      f.action("clearPointsAction")->trigger();
    } else if (how == QLatin1String("sort")) {
      // A row blanked in the middle: sorting closes the gap.
      f.ClickCell(kColName, 2);
      f.answerer.Queue(QMessageBox::Yes);
      f.button("deletePointButton")->click();
      QCOMPARE(f.Drawn(), QStringLiteral("1:1000,500 3:1000,700"));
      f.action("sortAction")->trigger();
    } else if (how == QLatin1String("open")) {
      f.OpenFile(f.dir.Write("O.BDT", PointFileBytes({{"X", "", "5", "6", "0"}})));
    } else if (how == QLatin1String("receive")) {
      // The window's Receive command with the instrument's records handed
      // over as the protocol's sink hands them.
      f.window->RunCommand([&] {
        ConfirmAndReceive(f.job(), f.window->Prompts(), [](Job& job) {
          job.JobLines = {BuildPointRecordLine("R1", "", "20", "30", "0"),
                          BuildPointRecordLine("R2", "", "21", "31", "0")};
          job.PointMode = true;
          return TransferResult{true, 2, 2, 0};
        });
      });
    } else if (how == QLatin1String("import")) {
      f.prompts->openAnswers.push_back(
          FileChoice{f.dir.Write("I.pts", "A1,200.5,100.25,5,K1\r\n"), 1});
      f.action("importAction")->trigger();
    }
    QCOMPARE(f.answerer.unexpected, 0);
    QCOMPARE(f.Drawn(), drawn);
  }

  void selectingARowHighlightsAndCentresItsPoint() {
    PlanFixture f;
    f.ClickCell(kColName, 1);
    QCOMPARE(f.plan()->SelectedRow(), 1);
    // Zoomed in close to A1: C3 is far off the view.
    f.plan()->ZoomAbout(*f.plan()->PositionOfRow(1), 50);
    const QPointF a = *f.plan()->PositionOfRow(1);
    QVERIFY(f.plan()->rect().contains(a.toPoint()));
    QVERIFY(!f.plan()->rect().contains(f.plan()->PositionOfRow(3)->toPoint()));
    f.ClickCell(kColE, 3);
    QCOMPARE(f.plan()->SelectedRow(), 3);
    // The middle of the drawing (the status line is under it).
    const QPointF centre(f.plan()->View().Width() / 2, f.plan()->View().Height() / 2);
    QVERIFY(Near(*f.plan()->PositionOfRow(3), centre));
    QCOMPARE(f.plan()->View().Scale(), 50 * FitAll(f.Points().points, f.plan()->width(),
                                                  f.plan()->height(), PlanRenderer::kFitMargin)
                                               .Scale());
    // A point already on the view is highlighted where it is.
    f.plan()->FitAll();
    const QPointF b = *f.plan()->PositionOfRow(2);
    f.ClickCell(kColName, 2);
    QCOMPARE(f.plan()->SelectedRow(), 2);
    QCOMPARE(*f.plan()->PositionOfRow(2), b);
    // Find moves the current row too.
    f.searchBox()->setText(QStringLiteral("C3"));
    f.button("findButton")->click();
    QCOMPARE(f.plan()->SelectedRow(), 3);
  }

  void clickingAPointSelectsItsRow() {
    PlanFixture f;
    f.ClickCell(kColZ, 1);
    const QPointF c = *f.plan()->PositionOfRow(3);
    QTest::mouseClick(f.plan(), Qt::LeftButton, {}, (c + QPointF(2, -1)).toPoint());
    QCOMPARE(f.grid()->CurrentRow(), 3);
    QCOMPARE(f.grid()->CurrentCol(), kColZ);
    QCOMPARE(f.job().Table.currentRow, 3);
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:3"));
    QCOMPARE(f.plan()->SelectedRow(), 3);

    // A click on empty ground selects nothing.
    const QPointF empty = (*f.plan()->PositionOfRow(1) + c) / 2;
    QTest::mouseClick(f.plan(), Qt::LeftButton, {}, empty.toPoint());
    QCOMPARE(f.grid()->CurrentRow(), 3);

    // The cell being left is checked as for a click in the table.
    f.ClickCell(kColN, 1);
    f.grid()->Editor()->selectAll();
    f.Type(QStringLiteral("99999999"));
    f.answerer.Queue(QMessageBox::Ok);
    QTest::mouseClick(f.plan(), Qt::LeftButton, {}, f.plan()->PositionOfRow(2)->toPoint());
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.grid()->CurrentRow(), 1);
  }

  void rowsWithoutCoordinatesAreCountedNotDrawn() {
    WindowFixture f;
    Job& job = f.job();
    const char* rows[][3] = {{"A", "10", "20"}, {"B", "", "21"}, {"C", "12", "x"}, {"D", "13", "23"}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 3; ++c) job.Table.SetCell(c, r + 1, rows[r][c]);
    }
    f.window->ShowJob();
    f.action("planViewAction")->trigger();
    const PlanPoints& points = f.control<PlanWidget>("planView")->Renderer().Points();
    QCOMPARE(points.points.size(), std::size_t{2});
    QCOMPARE(points.leftOut, 2);
    // The count shows in the view's top left corner.
    const QImage shot = f.control<PlanWidget>("planView")->grab().toImage();
    int dark = 0;
    for (int y = 4; y < 24; ++y) {
      for (int x = 4; x < 80; ++x) dark += qGray(shot.pixel(x, y)) < 128;
    }
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    QCOMPARE(LeftOutText(2), QStringLiteral("未绘点数:2"));
  }

  void wheelDragKeysAndFitAll() {
    PlanFixture f;
    PlanWidget* plan = f.plan();
    const double fitted = plan->View().Scale();
    // The wheel zooms about the cursor: the ground under it stays.
    const QPointF cursor = *plan->PositionOfRow(2) + QPointF(10, 5);
    const GroundPos under = plan->View().ToGround({cursor.x(), cursor.y()});
    QWheelEvent wheel(cursor, plan->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plan, &wheel);
    QVERIFY(std::abs(plan->View().Scale() / fitted - 1.2) < 0.01);
    const ScreenPos back = plan->View().ToScreen(under);
    QVERIFY(Near(QPointF(back.x, back.y), cursor, 1e-6));

    // Dragging pans: the picture follows the mouse.
    const QPointF a = *plan->PositionOfRow(1);
    const QPoint start(plan->width() / 2, plan->height() / 2);
    QTest::mousePress(plan, Qt::LeftButton, {}, start);
    QTest::mouseMove(plan, start + QPoint(20, 10));
    QTest::mouseMove(plan, start + QPoint(30, -15));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, start + QPoint(30, -15));
    QVERIFY(Near(*plan->PositionOfRow(1), a + QPointF(30, -15)));

    // + and - zoom about the middle of the view.
    plan->setFocus();
    const double before = plan->View().Scale();
    QTest::keyClick(plan, Qt::Key_Plus);
    QVERIFY(std::abs(plan->View().Scale() / before - 1.25) < 1e-9);
    QTest::keyClick(plan, Qt::Key_Minus);
    QTest::keyClick(plan, Qt::Key_Minus);
    QVERIFY(std::abs(plan->View().Scale() * 1.25 / before - 1) < 1e-9);

    // Fit all on demand, from the view's own menu or Home.
    plan->FitAllAction->trigger();
    QCOMPARE(plan->View().Scale(), fitted);
    QTest::keyClick(plan, Qt::Key_Plus);
    QTest::keyClick(plan, Qt::Key_Home);
    QCOMPARE(plan->View().Scale(), fitted);
  }

  void labelsShowNamesCodesAndChineseWithoutOverlapping() {
    WindowFixture f;
    // A dense block of points: far more labels than room for them.
    std::vector<TestPoint> points{{"\xbf\xd8\xd6\xc6\xb5\xe3", "TREE", "0", "0", "0"}};  // 控制点
    for (int i = 1; i < 900; ++i)
      points.push_back({"P" + std::to_string(i), "K", std::to_string(i % 30), std::to_string(i / 30), "0"});
    f.OpenFile(f.dir.Write("D.BDT", PointFileBytes(points)));
    f.action("planViewAction")->trigger();
    PlanWidget* plan = f.control<PlanWidget>("planView");
    auto check = [&](bool codes) {
      PlanPaintOptions options;
      options.showCodes = codes;
      options.selectedRow = 1;
      const std::vector<PlacedLabel> labels = plan->Renderer().PlaceLabels(plan->View(), options);
      QVERIFY(labels.size() > 5);
      QVERIFY(labels.size() < 900);
      // The selected point's label comes first and is never thinned out.
      QCOMPARE(labels.front().text, codes ? QStringLiteral("控制点 TREE") : QStringLiteral("控制点"));
      for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j)
          QVERIFY(!labels[i].box.intersects(labels[j].box));
      }
    };
    check(false);
    check(true);
    plan->ShowCodesAction->trigger();
    QVERIFY(plan->ShowCodes());
  }
};

QTEST_MAIN(TestPlanView)
#include "test_plan_view.moc"
