// The main window at every size: it fits the screen's free area, frame and
// task bar included, and the point table's row numbers stay apart from its
// cells however far it is scrolled sideways, in a face whose letters are
// not read as digits.
#include <QFontInfo>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <cstdlib>

#include "app/app_setup.h"
#include "app/fonts.h"
#include "app/window_place.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

Q_DECLARE_METATYPE(QMargins)

namespace {

// No column of the table is cut at its left edge, next to the row numbers:
// each one is either wholly left of it (scrolled away) or starts at or
// right of it.
QString ColumnCutAtTheLeft(const PointGridView& grid) {
  for (int col = 0; col < grid.model()->columnCount(); ++col) {
    const int x = grid.columnViewportPosition(col);
    if (x < 0 && x + grid.columnWidth(col) > 0)
      return QStringLiteral("column %1 at %2, %3 wide").arg(col).arg(x).arg(grid.columnWidth(col));
  }
  return {};
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void windowFitsTheRoomLeft_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QRect>("fitted");
    const QMargins frame(4, 32, 4, 4);
    // 1366 x 768 with a 40-pixel task bar at the bottom, and at the top.
    const QRect below(0, 0, 1366, 728);
    const QRect above(0, 40, 1366, 728);
    QTest::newRow("start size, task bar below")
        << QRect(403, 16, 559, 735) << frame << below << QRect(403, 32, 559, 692);
    QTest::newRow("start size, task bar above")
        << QRect(403, 16, 559, 735) << frame << above << QRect(403, 72, 559, 692);
    QTest::newRow("fits: stays") << QRect(100, 100, 559, 500) << frame << below
                                 << QRect(100, 100, 559, 500);
    QTest::newRow("out at the bottom right: moved in")
        << QRect(1000, 400, 559, 500) << frame << below << QRect(803, 224, 559, 500);
    QTest::newRow("wider and taller than the screen")
        << QRect(-50, -50, 2000, 1000) << frame << below << QRect(4, 32, 1358, 692);
    QTest::newRow("1920 x 1080: stays") << QRect(680, 172, 559, 735) << frame
                                        << QRect(0, 0, 1920, 1040) << QRect(680, 172, 559, 735);
  }
  void windowFitsTheRoomLeft() {
    QFETCH(QRect, wanted);
    QFETCH(QMargins, frame);
    QFETCH(QRect, room);
    QFETCH(QRect, fitted);
    const QRect got = FitIntoRoom(wanted, frame, room);
    QCOMPARE(got, fitted);
    QVERIFY(room.contains(got.marginsAdded(frame)));
  }

  // The first start opens about 80 % of the free area, centred with its
  // frame; it was 559 x 735 in a corner of a 1920 x 1080 screen.
  void firstWindowTakesMostOfTheRoom_data() {
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("1920 x 1080, task bar below")
        << QRect(0, 0, 1920, 1040) << QRect(192, 118, 1536, 832);
    QTest::newRow("1366 x 768, task bar above")
        << QRect(0, 40, 1366, 728) << QRect(137, 72, 1092, 692);
    QTest::newRow("800 x 600: the given size where it fits")
        << QRect(0, 0, 800, 600) << QRect(80, 32, 640, 564);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << QRect(1920 + 128, 116, 1024, 819);
  }
  void firstWindowTakesMostOfTheRoom() {
    QFETCH(QRect, room);
    QFETCH(QRect, placed);
    const QMargins frame(4, 32, 4, 4);
    const QRect got = FirstWindowPlace(QSize(559, 735), frame, room);
    QCOMPARE(got, placed);
    const QRect framed = got.marginsAdded(frame);
    QVERIFY(room.contains(framed));
    // Centred: as much room left as right, above as below (to a pixel).
    QVERIFY(std::abs((framed.left() - room.left()) - (room.right() - framed.right())) <= 1);
    QVERIFY(std::abs((framed.top() - room.top()) - (room.bottom() - framed.bottom())) <= 1);
  }

  // The window as the program starts it, and as it comes back from a
  // larger screen, fits this screen's free area with its frame.
  void startedWindowFitsTheScreen_data() {
    QTest::addColumn<bool>("remembered");
    QTest::newRow("first start") << false;
    QTest::newRow("remembered taller than the screen") << true;
  }
  void startedWindowFitsTheScreen() {
    QFETCH(bool, remembered);
    TempDir dir;
    const QString stateFile = QString::fromStdString(dir.File("window.ini"));
    SetWindowStateFile(stateFile);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    StartOptions options;
    options.splash = false;
    if (remembered) {
      MainWindow big(options);
      big.setGeometry(room.x(), room.y(), room.width() + 300, room.height() + 400);
      big.close();
    }
    MainWindow window(options);
    // Framed as a window manager would frame it: the frame where the window
    // was placed, the inside within it.
    const QRect framed(window.pos(), window.size().grownBy(QMargins(4, 32, 4, 4)));
    QVERIFY2(room.contains(framed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                   .arg(framed.x())
                                                   .arg(framed.y())
                                                   .arg(framed.width())
                                                   .arg(framed.height())
                                                   .arg(room.width())
                                                   .arg(room.height())));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(room.contains(window.frameGeometry()));
  }

  // With the current cell in the last column the table scrolls sideways by
  // whole columns: no name is cut next to the row numbers, where "P176" in
  // row 177 read as "17776".
  void rowNumbersStayApartFromTheCells() {
    WindowFixture f;
    f.window->resize(559, 600);
    f.OpenFile(f.dir.Write("W.BDT", NumberedPointFile(200)));
    f.ClickCell(4, 177);
    QTest::qWait(20);
    QVERIFY(f.grid()->horizontalScrollBar()->value() > 0);
    QCOMPARE(ColumnCutAtTheLeft(*f.grid()), QString());
    // The current cell is shown whole.
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(176, 4));
    QVERIFY(f.grid()->viewport()->rect().contains(cell));
    // Back to the first column, and through the widths where the last
    // column only just fits.
    f.ClickCell(0, 177);
    QCOMPARE(f.grid()->horizontalScrollBar()->value(), 0);
    QCOMPARE(f.grid()->columnViewportPosition(0), 0);
    for (int width = 420; width <= 640; width += 7) {
      f.window->resize(width, 600);
      QTest::qWait(1);
      f.grid()->horizontalScrollBar()->setValue(f.grid()->horizontalScrollBar()->maximum());
      QCOMPARE(ColumnCutAtTheLeft(*f.grid()), QString());
    }
  }

  // Row numbers of five digits fit their column.
  void fiveDigitRowNumbersFit() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("W.BDT", NumberedPointFile(15999)));
    f.grid()->scrollToBottom();
    QTest::qWait(20);
    const QHeaderView* rows = f.grid()->verticalHeader();
    QVERIFY2(rows->width() > rows->fontMetrics().horizontalAdvance(QStringLiteral("15999")),
             qPrintable(QString::number(rows->width())));
  }

  // The table's face has a tailed l and a dotted zero, with the CJK face
  // behind it for Chinese names.
  void tableFaceTellsLettersFromDigits() {
    WindowFixture f;
    QCOMPARE(QFontInfo(f.grid()->font()).family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(f.grid()->font().families().contains(SongFamily()));
    f.job().Table.SetCell(kColName, 1, ToGbk(QStringLiteral("控制点l0")));
    f.window->ShowJob();
    QCOMPARE(f.grid()->model()->index(0, 0).data().toString(), QStringLiteral("控制点l0"));
  }
};

QTEST_MAIN(WindowFitTest)
#include "test_window_fit.moc"
