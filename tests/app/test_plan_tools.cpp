// The plan view as a surveyor's tool, in the real main window: labels that
// read (beside their marks, clear of the corners, with a halo, points at one
// place counted), colours by code, the ground under the cursor and the tip
// over a point, measuring by Ctrl+click and by the table's selection, and
// the plan printed on a page.
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <map>

#include "app/app_setup.h"
#include "app/plan_widget.h"
#include "document/measure.h"
#include "plan/plan_renderer.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// A1 to B2: 100 m due north, 1 m up. A1 to C3: 200 m due east, 2 m up.
std::string ThreePoints() {
  return PointFileBytes({{"A1", "K1", "1000", "500", "1"},
                         {"B2", "", "1100", "500", "2"},
                         {"C3", "K3", "1000", "700", "3"}});
}

struct ToolFixture : WindowFixture {
  explicit ToolFixture(const std::string& points = ThreePoints()) {
    OpenFile(dir.Write("T.BDT", points));
    window->findChild<QAction*>(QStringLiteral("planViewAction"))->trigger();
    QApplication::processEvents();
    plan = window->findChild<PlanWidget*>(QStringLiteral("planView"));
  }
  QPoint At(int row) { return plan->PositionOfRow(row)->toPoint(); }
  QString Measured() { return plan->findChild<QLabel*>(QStringLiteral("PlanMeasure"))->text(); }
  void CtrlClick(int row) { QTest::mouseClick(plan, Qt::LeftButton, Qt::ControlModifier, At(row)); }
  std::vector<PlacedLabel> Labels() { return plan->Renderer().PlaceLabels(plan->View(), plan->Options()); }
  QStringList LabelTexts() {
    QStringList texts;
    for (const PlacedLabel& label : Labels()) texts << label.text;
    return texts;
  }
  PlanWidget* plan = nullptr;
};

QRectF MarkRect(QPointF at) { return QRectF(at - QPointF(3, 3), QSizeF(6, 6)); }

QRectF BoxRect(const LabelBox& b) { return QRectF(b.x, b.y, b.w, b.h); }

// The text of a PDF as pdftotext reads it.
QString PdfText(const QString& path) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
  run.waitForFinished(30000);
  return QString::fromUtf8(run.readAllStandardOutput());
}

}  // namespace

class TestPlanTools : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void labelsBesideTheirMarksAndClearOfTheCorners_data() {
    QTest::addColumn<QString>("points");
    QTest::addColumn<int>("labels");
    // Two points: neither loses its label.
    QTest::newRow("A1 and B2") << "A1:1000,2000 B2:1100,2100" << 2;
    // The corners of the job sit nearest the scale bar (south-west) and
    // the north arrow (north-east), and a wide and a tall job put them
    // right against the view's edges.
    QTest::newRow("corners") << "SW:0,0 NE:300,400 NW:300,0 SE:0,400 MID:150,200" << 5;
    QTest::newRow("wide") << "SW:0,0 NE:10,4000 NW:10,0 SE:0,4000" << 4;
    QTest::newRow("tall") << "SW:0,0 NE:4000,10 NW:4000,0 SE:0,10" << 4;
  }
  void labelsBesideTheirMarksAndClearOfTheCorners() {
    QFETCH(QString, points);
    QFETCH(int, labels);
    std::vector<TestPoint> rows;
    for (const QString& p : points.split(QLatin1Char(' '))) {
      const QStringList parts = p.split(QRegularExpression(QStringLiteral("[:,]")));
      rows.push_back({parts[0].toStdString(), "", parts[1].toStdString(), parts[2].toStdString(), "0"});
    }
    ToolFixture f(PointFileBytes(rows));
    const std::vector<PlacedLabel> placed = f.Labels();
    QCOMPARE(int(placed.size()), labels);
    const std::vector<LabelBox> reserved = f.plan->Renderer().Reserved(f.plan->View(), f.plan->Options());
    const QRectF canvas(QPointF(0, 0), QSizeF(f.plan->View().Width(), f.plan->View().Height()));
    for (const PlacedLabel& label : placed) {
      QVERIFY2(canvas.contains(label.box), qPrintable(label.text));
      for (int row = 1; row <= int(rows.size()); ++row)
        QVERIFY2(!label.box.intersects(MarkRect(*f.plan->PositionOfRow(row))), qPrintable(label.text));
      for (const LabelBox& box : reserved) QVERIFY2(!label.box.intersects(BoxRect(box)), qPrintable(label.text));
    }
  }

  void labelsHaveAHaloThatReadsOverTheDrawing() {
    // A label inside a measured polygon: around its letters the fill (white
    // with a fifth of orange: its blue is about 215) gives way to white.
    PointTable table;
    const char* rows[][3] = {{"HALO", "0", "0"}, {"X", "60", "-60"}, {"Y", "60", "160"}, {"Z", "-60", "50"}};
    for (int r = 0; r < 4; ++r) {
      table.SetCell(kColName, r + 1, rows[r][0]);
      table.SetCell(kColN, r + 1, rows[r][1]);
      table.SetCell(kColE, r + 1, rows[r][2]);
    }
    PlanRenderer renderer;
    renderer.SetPoints(table);
    PlanPaintOptions options;
    options.measureRows = {2, 3, 4};
    const PlanView view = renderer.FitAll(600, 400, options);
    QImage image(600, 400, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      renderer.Paint(painter, view, options);
    }
    QRect box;
    for (const PlacedLabel& label : renderer.PlaceLabels(view, options)) {
      if (label.text == QStringLiteral("HALO")) box = label.box.toAlignedRect();
    }
    QVERIFY(!box.isEmpty());
    auto whiter = [&](QPoint p) { return qBlue(image.pixel(p)) >= 240; };
    int white = 0, dark = 0, total = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        white += whiter({x, y});
        dark += qGray(image.pixel(x, y)) < 100;
        ++total;
      }
    }
    QVERIFY2(white > total / 8, qPrintable(QStringLiteral("%1 of %2").arg(white).arg(total)));
    QVERIFY2(dark > 10, qPrintable(QString::number(dark)));
    // Away from the label the fill shows.
    QVERIFY(!whiter(box.bottomRight() + QPoint(0, 12)));
  }

  void pointsAtOnePlaceShowOneMarkWithACount() {
    ToolFixture f(PointFileBytes({{"P1", "K", "10", "10", "1"},
                                  {"P2", "K", "10.000", "10.000", "2"},
                                  {"Q", "", "20", "30", "3"},
                                  {"P3", "", "10.0000", "10", "4"}}));
    QCOMPARE(f.LabelTexts(), (QStringList{QStringLiteral("P1 (+2)"), QStringLiteral("Q")}));
    QCOMPARE(f.plan->Renderer().RowsAtPlaceOf(4), (std::vector<int>{1, 2, 4}));
    // The tip lists all three with what the table holds.
    const QString tip = f.plan->TipTextAt(*f.plan->PositionOfRow(1) + QPointF(1, 1));
    for (const char* text : {"P1", "P2", "P3", "10.0000", "3 点同位"})
      QVERIFY2(tip.contains(QString::fromUtf8(text)), qPrintable(tip));
    QVERIFY(!tip.contains(QStringLiteral(">Q<")));
    // The selected one of them names the place.
    f.ClickCell(kColName, 2);
    QCOMPARE(f.LabelTexts().front(), QStringLiteral("P2 (+2)"));
    // With codes.
    f.plan->ShowCodesAction->trigger();
    QCOMPARE(f.LabelTexts().front(), QStringLiteral("P2 K (+2)"));
  }

  void colourByCodeFromTheViewsMenu() {
    ToolFixture f;
    QVERIFY(!f.plan->ColourByCode());
    auto markColour = [&](int row) {
      const QImage shot = f.plan->grab().toImage();
      const QPointF at = *f.plan->PositionOfRow(row);
      return QColor(shot.pixel(int(std::lround(at.x())) + 2, int(std::lround(at.y()))));
    };
    QCOMPARE(markColour(3), PlainMarkColour());
    f.plan->ColourByCodeAction->trigger();
    QVERIFY(f.plan->ColourByCode());
    // The job's codes in colours apart.
    const std::map<std::string, QRgb> colours = JobCodeColours({"K1", "K3", ""});
    QCOMPARE(markColour(1), QColor::fromRgb(colours.at("K1")));
    QCOMPARE(markColour(3), QColor::fromRgb(colours.at("K3")));
    QCOMPARE(markColour(2), CodeColour(""));  // no code
    QVERIFY(colours.at("K1") != colours.at("K3"));
    // A legend in the view: each code with its colour, points without a
    // code last; none without colours.
    const std::vector<std::pair<QString, QRgb>> legend = f.plan->Renderer().Legend();
    QCOMPARE(legend.size(), std::size_t{3});
    QCOMPARE(legend[0].first, QStringLiteral("K1"));
    QCOMPARE(legend[1].first, QStringLiteral("K3"));
    QCOMPARE(legend[2].first, QStringLiteral("无特征码"));
    const QImage shot = f.plan->grab().toImage();
    const QRectF box = f.plan->Renderer().LegendRect();
    for (const auto& [code, colour] : legend) {
      bool found = false;
      for (int y = int(box.top()); y < int(box.bottom()) && !found; ++y) {
        for (int x = int(box.left()); x < int(box.left()) + 16 && !found; ++x) found = shot.pixel(x, y) == colour;
      }
      QVERIFY2(found, qPrintable(code));
    }
    // One colour per code, whatever the spaces around it; codes apart.
    QCOMPARE(CodeColour(" K1  "), CodeColour("K1"));
    QVERIFY(CodeColour("K1") != CodeColour("K3"));
    QVERIFY(CodeColour("") != PlainMarkColour());
    QVERIFY(CodeColour("") != CodeColour("K1"));
    f.plan->ColourByCodeAction->trigger();
    QCOMPARE(markColour(1), PlainMarkColour());
  }

  void statusShowsTheGroundUnderTheCursor() {
    ToolFixture f;
    QCOMPARE(PlanWidget::GroundText({3456120.1234, 512030.4567}), QStringLiteral("N 3456120.123  E 512030.457"));
    QCOMPARE(f.plan->CursorText(), QString());
    const QPoint a = f.At(1) + QPoint(30, -20);
    QTest::mouseMove(f.plan, a);
    const GroundPos under = f.plan->View().ToGround({double(a.x()), double(a.y())});
    QCOMPARE(f.plan->CursorText(), PlanWidget::GroundText(under));
    QVERIFY(QRegularExpression(QStringLiteral("^N 1\\d{3}\\.\\d{3}  E [5-7]\\d{2}\\.\\d{3}$"))
                .match(f.plan->CursorText())
                .hasMatch());
    // Another readout (such as longitude and latitude) joins the line.
    f.plan->AddCursorReadout([](GroundPos at) { return QStringLiteral("X %1").arg(at.n - 1000, 0, 'f', 1); });
    QTest::mouseMove(f.plan, f.At(1));
    const double n = f.plan->View().ToGround({double(f.At(1).x()), double(f.At(1).y())}).n;
    QCOMPARE(f.plan->CursorText(), PlanWidget::GroundText(f.plan->View().ToGround(
                                       {double(f.At(1).x()), double(f.At(1).y())})) +
                                       QStringLiteral("  X ") + QString::number(n - 1000, 'f', 1));
    // Off the drawing, nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.plan, &leave);
    QCOMPARE(f.plan->CursorText(), QString());
  }

  // N and E under the cursor are never cut in a narrow status line; the
  // readouts after them (longitude and latitude) give way first. They
  // used to push N out at the left ("75029.051  E 528052.848  经度 …").
  void groundStaysWholeInANarrowStatusLine_data() {
    QTest::addColumn<int>("planWidth");
    QTest::newRow("narrow") << 260;
    QTest::newRow("wide") << 900;
  }
  void groundStaysWholeInANarrowStatusLine() {
    QFETCH(int, planWidth);
    ToolFixture f;
    const QString lonLat = QStringLiteral("经度 120°30'12.3456\"  纬度 30°15'45.6789\"");
    f.plan->AddCursorReadout([&](GroundPos) { return lonLat; });
    f.window->resize(std::max(f.window->width(), planWidth + 400), f.window->height());
    auto* splitter = f.window->findChild<QSplitter*>(QStringLiteral("PlanSplitter"));
    splitter->setSizes({splitter->width() - planWidth, planWidth});
    QApplication::processEvents();
    QTest::mouseMove(f.plan, f.At(1) + QPoint(1, 1));
    QApplication::processEvents();
    auto* status = f.plan->findChild<QWidget*>(QStringLiteral("PlanStatus"));
    auto* ground = f.plan->findChild<QLabel*>(QStringLiteral("PlanCursor"));
    QVERIFY2(ground->text().startsWith(QStringLiteral("N ")), qPrintable(ground->text()));
    QVERIFY(ground->text().contains(QStringLiteral("  E ")));
    // Whole, within the line.
    QVERIFY2(status->rect().contains(ground->geometry()),
             qPrintable(QStringLiteral("%1 wide in %2").arg(ground->width()).arg(status->width())));
    QVERIFY(ground->contentsRect().width() >= ground->fontMetrics().horizontalAdvance(ground->text()));
    // The whole line as told, the longitude and latitude in it.
    QVERIFY(f.plan->CursorText().startsWith(ground->text()));
    QVERIFY(f.plan->CursorText().endsWith(lonLat));
  }

  void hoverShowsThePoint() {
    ToolFixture f;
    QTest::mouseMove(f.plan, f.At(3) + QPoint(2, 1));
    const QString tip = QToolTip::text();
    // Each number with its letter: they once ran together ("1000 700 3").
    for (const char* text : {"C3", "K3", "N 1000  E 700  Z 3"})
      QVERIFY2(tip.contains(QLatin1String(text)), qPrintable(tip));
    QVERIFY(!tip.contains(QStringLiteral("A1")));
    QCOMPARE(tip, f.plan->TipTextAt(f.At(3) + QPoint(2, 1)));
    // Empty ground: no tip.
    QCOMPARE(f.plan->TipTextAt((QPointF(f.At(1)) + QPointF(f.At(3))) / 2), QString());
  }

  void ctrlClickMeasures() {
    ToolFixture f;
    f.ClickCell(kColZ, 2);
    f.CtrlClick(1);
    QCOMPARE(f.plan->MeasureRows(), (std::vector<int>{1}));
    QCOMPARE(f.Measured(), QString());
    f.CtrlClick(2);
    QCOMPARE(f.plan->MeasureRows(), (std::vector<int>{1, 2}));
    QCOMPARE(f.Measured(), QStringLiteral("平距 100.000 m  方位角 0°00'00\"  高差 +1.000 m"));
    // Ctrl+click leaves the table's current row where it was.
    QCOMPARE(f.grid()->CurrentRow(), 2);
    // A third point: the triangle of legs 100 and 200 m.
    f.CtrlClick(3);
    QCOMPARE(f.Measured(), QStringLiteral("3 点  面积 10000.000 m² (15.0000 亩)  周长 523.607 m"));
    // Clicked again, a point leaves the measuring: from A1 to C3 now.
    f.CtrlClick(2);
    QCOMPARE(f.Measured(), QStringLiteral("平距 200.000 m  方位角 90°00'00\"  高差 +2.000 m"));
    // The other way round.
    f.CtrlClick(1);
    f.CtrlClick(1);
    QCOMPARE(f.Measured(), QStringLiteral("平距 200.000 m  方位角 270°00'00\"  高差 -2.000 m"));
    // The line is drawn between them.
    const QImage shot = f.plan->grab().toImage();
    const QPoint middle = (f.At(1) + f.At(3)) / 2;
    QVERIFY(qGray(shot.pixel(middle)) < 230);
    // Esc ends it; a plain click does too.
    f.plan->setFocus();
    QTest::keyClick(f.plan, Qt::Key_Escape);
    QVERIFY(f.plan->MeasureRows().empty());
    QCOMPARE(f.Measured(), QString());
    QVERIFY(!f.plan->ClearMeasureAction->isEnabled());
    f.CtrlClick(1);
    f.CtrlClick(3);
    QTest::mouseClick(f.plan, Qt::LeftButton, {}, f.At(2));
    QVERIFY(f.plan->MeasureRows().empty());
    QCOMPARE(f.grid()->CurrentRow(), 2);
    // A missing height: no height difference.
    f.job().Table.SetCell(kColZ, 3, "");
    f.CtrlClick(1);
    f.CtrlClick(3);
    QCOMPARE(f.Measured(), QStringLiteral("平距 200.000 m  方位角 90°00'00\"  高差 —"));
    QCOMPARE(f.answerer.unexpected, 0);
  }

  void selectedRowsAreMeasured() {
    ToolFixture f;
    QItemSelectionModel* selection = f.grid()->selectionModel();
    const QAbstractItemModel* model = f.grid()->model();
    // Shift+click in the table: rows 1 to 2, then 1 to 3.
    f.ClickCell(kColName, 1);
    const QModelIndex second = model->index(1, kColE);
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.grid()->visualRect(second).center());
    QCOMPARE(f.plan->MeasureRows(), (std::vector<int>{1, 2}));
    QCOMPARE(f.Measured(), QStringLiteral("平距 100.000 m  方位角 0°00'00\"  高差 +1.000 m"));
    selection->select(QItemSelection(model->index(0, 0), model->index(2, 4)), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.plan->MeasureRows(), (std::vector<int>{1, 2, 3}));
    QVERIFY(f.Measured().contains(QStringLiteral("面积 10000.000 m²")));
    // One cell again (outside the block: a click inside keeps the block
    // while the cell is edited): no measuring.
    f.ClickCell(kColName, 4);
    QVERIFY(f.plan->MeasureRows().empty());
    QCOMPARE(f.Measured(), QString());
    // Selected upwards from the current cell: in that order, the empty row
    // left out of the figures: from C3 to B2.
    const QModelIndex top = model->index(1, kColName);
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.grid()->visualRect(top).center());
    QCOMPARE(f.plan->MeasureRows(), (std::vector<int>{4, 3, 2}));
    QCOMPARE(f.Measured(), QStringLiteral("平距 223.607 m  方位角 296°33'54\"  高差 -1.000 m"));
    QCOMPARE(f.answerer.unexpected, 0);
  }

  void printsThePlanWithATitleBlock() {
    ToolFixture f;
    f.ClickCell(kColName, 2);
    f.CtrlClick(1);
    f.CtrlClick(3);
    const QString path = QString::fromStdString(f.dir.File("plan.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    int asked = 0;
    f.plan->printDialog = [&](QPrinter&) {
      ++asked;
      return asked > 1;  // cancelled the first time
    };
    QVERIFY(!f.plan->PrintPlan(printer));
    QVERIFY(!QFile::exists(path));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY(f.plan->PrintPlan(printer));
    const QString text = PdfText(path);
    for (const QString& part : {QStringLiteral("工程"), QStringLiteral("T.BDT"), QStringLiteral("日期"),
                                QStringLiteral("比例"), QStringLiteral("A1"), QStringLiteral("B2"),
                                QStringLiteral("C3"), QStringLiteral("N")})
      QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in:\n") + text));
    // The date of the print (the day may turn while it runs).
    QVERIFY2(text.contains(today) || text.contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(text));
    // A map scale: 1:N with N one, two or five times a power of ten.
    const QRegularExpressionMatch scale = QRegularExpression(QStringLiteral("1:([125])(0*)\\b")).match(text);
    QVERIFY2(scale.hasMatch(), qPrintable(text));
    // The page carries none of the screen's marks: the red ring of the
    // current point and the orange line measured stay on the screen.
    QVERIFY(f.plan->Options().selectedRow > 0);
    QCOMPARE(f.plan->MeasureRows().size(), std::size_t{2});
    const QString base = QString::fromStdString(f.dir.File("plan-page"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                QStringLiteral("-singlefile"), path, base}),
             0);
    const QImage page(base + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int marked = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 130 && c.blue() < 80) ++marked;
      }
    }
    QCOMPARE(marked, 0);
    QCOMPARE(f.answerer.unexpected, 0);
  }
};

QTEST_MAIN(TestPlanTools)
#include "test_plan_tools.moc"
