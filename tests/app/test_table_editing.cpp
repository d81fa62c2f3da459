// Typing into the point table of the real window: the character filter,
// the Enter walk, the check of the cell being left on every kind of move,
// change marking, the current-row panel and the idle-time recount.
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

#include "app/app_setup.h"
#include "document/job_commands.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

const QString kRangeMessage =
    QStringLiteral("输入的坐标数据超出最大范围:\n(-999999.999m~9999999.999m)\n请重新输入!");

}  // namespace

class TestTableEditing : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void typingAndLeavingWithEnter_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");      // the cell's text afterwards
    QTest::addColumn<bool>("refused");      // the range message, no move
    QTest::newRow("trailing zeros go") << 1 << "12.500" << "12.5" << false;
    QTest::newRow("lone minus reads 0") << 3 << "-" << "0" << false;
    QTest::newRow("second point ends the number") << 2 << "1.2.3" << "1.2" << false;
    QTest::newRow("leading zeros go") << 1 << "007" << "7" << false;
    QTest::newRow("upper bound accepted") << 1 << "10000000" << "10000000" << false;
    QTest::newRow("above the upper bound") << 1 << "10000000.1" << "10000000.1" << true;
    QTest::newRow("lower bound accepted") << 3 << "-1000000" << "-1000000" << false;
    QTest::newRow("below the lower bound") << 2 << "-1000000.5" << "-1000000.5" << true;
    QTest::newRow("long name cut to 8") << 0 << "ABCDEFGHIJ" << "ABCDEFGH" << false;
    QTest::newRow("space comma underscore dropped") << 0 << "A B,C_D" << "ABCD" << false;
    QTest::newRow("letters dropped from numbers") << 1 << "1a2E" << "12" << false;
    QTest::newRow("code takes letters dots minus") << 4 << "x.Y-1" << "x.Y-1" << false;
  }
  void typingAndLeavingWithEnter() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    WindowFixture f;
    f.ClickCell(col, 2);
    f.Type(typed);
    if (refused) f.answerer.Queue(QMessageBox::Ok);
    f.Key(Qt::Key_Return);
    QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(1, col)).toString(), kept);
    QCOMPARE(QString::fromStdString(f.Cell(col, 2)), kept);
    if (refused) {
      QCOMPARE(f.answerer.seen.size(), std::size_t{1});
      QCOMPARE(f.answerer.seen[0].text, kRangeMessage);
      QCOMPARE(f.answerer.seen[0].title, QStringLiteral("提示"));
      QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Information);
      QCOMPARE(f.grid()->CurrentCol(), col);
      QCOMPARE(f.grid()->CurrentRow(), 2);
      // The editor is open again on the cell, with the text to correct.
      QVERIFY(f.grid()->Editor());
      QCOMPARE(f.grid()->Editor()->text(), kept);
    } else {
      QVERIFY(f.answerer.seen.empty());
      QCOMPARE(f.grid()->CurrentCol(), col == 4 ? 0 : col + 1);
      QCOMPARE(f.grid()->CurrentRow(), col == 4 ? 3 : 2);
    }
    QVERIFY(f.job().Modified);
  }

  void everyMoveChecksTheCellBeingLeft_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("arrow key") << "down";
    QTest::newRow("tab") << "tab";
    QTest::newRow("find") << "find";
  }
  void everyMoveChecksTheCellBeingLeft() {
    QFETCH(QString, how);
    WindowFixture f;
    f.OpenFile(f.dir.Write("M.BDT", NumberedPointFile(10)));
    auto move = [&] {
      if (how == QLatin1String("mouse")) {
        f.ClickCell(3, 6);
      } else if (how == QLatin1String("down")) {
        f.Key(Qt::Key_Down);
      } else if (how == QLatin1String("tab")) {
        f.Key(Qt::Key_Tab);
      } else {
        f.searchBox()->setText(QStringLiteral("P6"));
        f.button("findButton")->click();
      }
    };
    // Out of range: refused, with the message.
    f.ClickCell(1, 2);
    f.Type(QStringLiteral("99999999"));
    f.answerer.Queue(QMessageBox::Ok);
    move();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, kRangeMessage);
    QCOMPARE(f.grid()->CurrentRow(), 2);
    QCOMPARE(f.grid()->CurrentCol(), 1);
    QCOMPARE(f.Cell(1, 2), std::string("99999999"));

    // Corrected: rewritten and the move goes ahead.
    QVERIFY(f.grid()->Editor());
    QCOMPARE(f.Focus(), f.grid()->Editor());
    f.grid()->Editor()->selectAll();
    f.Type(QStringLiteral("1234.5000"));
    move();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.Cell(1, 2), std::string("1234.5"));
    QVERIFY(f.grid()->CurrentRow() != 2 || f.grid()->CurrentCol() != 1);
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:%1").arg(f.grid()->CurrentRow()));
  }

  void enterWalksTheRow() {
    WindowFixture f;
    f.ClickCell(0, 1);
    for (int col = 1; col <= 4; ++col) {
      f.Key(Qt::Key_Return);
      QCOMPARE(f.grid()->CurrentCol(), col);
      QCOMPARE(f.grid()->CurrentRow(), 1);
    }
    f.Key(Qt::Key_Return);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.grid()->CurrentRow(), 2);
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:2"));
  }

  void enterInTheLastCellStaysInTheLastRow() {
    WindowFixture f;
    f.ClickCell(4, 3000);
    f.Key(Qt::Key_Return);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.grid()->CurrentRow(), 3000);
  }

  void typedPointIsCountedAfterLeavingTheRow() {
    WindowFixture f;
    f.ClickCell(0, 1);
    f.Type(QStringLiteral("K1"));
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("100"));
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("200"));
    f.Key(Qt::Key_Return);
    WindowFixture::Idle();
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:"));
    f.Key(Qt::Key_Down);
    WindowFixture::Idle();
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:1"));
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:2"));
  }

  void pastedTextIsStoredAsGbk() {
    WindowFixture f;
    f.ClickCell(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("点A"));
    f.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.Cell(0, 3), std::string("\xb5\xe3" "A"));
    f.Key(Qt::Key_Down);
    QCOMPARE(f.Cell(0, 3), std::string("\xb5\xe3" "A"));
    QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(2, 0)).toString(), QStringLiteral("点A"));
  }

  void aLongChineseNameIsCutByBytes() {
    WindowFixture f;
    f.ClickCell(0, 1);
    // 9 bytes: four Chinese characters and a letter first: "A控制点号".
    QApplication::clipboard()->setText(QStringLiteral("A控制点号"));
    f.Key(Qt::Key_V, Qt::ControlModifier);
    f.Key(Qt::Key_Return);
    QCOMPARE(f.Cell(0, 1), std::string("A\xbf\xd8\xd6\xc6\xb5\xe3\xba"));
    // Half a character shows as a replacement, and survives being shown.
    f.ClickCell(0, 1);
    f.ClickCell(0, 2);
    QCOMPARE(f.Cell(0, 1), std::string("A\xbf\xd8\xd6\xc6\xb5\xe3\xba"));
  }

  // A key that changes no cell changes nothing of the job.
  void arrowKeyLeavesTheJobUnchanged() {
    WindowFixture f;
    f.ClickCell(0, 1);
    QVERIFY(!f.job().Modified);
    f.Key(Qt::Key_Right);
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
  }

  // A change that comes without a key press marks the job changed too:
  // text dropped into the cell editor (a middle-click paste takes the same
  // road into the table).
  void droppedTextMarksTheJobChanged() {
    WindowFixture f;
    f.ClickCell(kColN, 1);
    QVERIFY(!f.job().Modified);
    QLineEdit* editor = f.grid()->Editor();
    QVERIFY(editor);
    QMimeData data;
    data.setText(QStringLiteral("123.5"));
    const QPointF at = editor->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
    QCOMPARE(f.Cell(kColN, 1), std::string("123.5"));
    QVERIFY(f.job().Modified);
  }

  void commandShortcutsWinOverTheCellEditor() {
    WindowFixture f;
    f.ClickCell(0, 1);
    f.Type(QStringLiteral("A"));
    f.answerer.Queue(QMessageBox::Cancel);
    f.Key(Qt::Key_X, Qt::ControlModifier);  // Exit, not Cut
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("您要保存对工作文件所作的更改吗？"));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.Cell(0, 1), std::string("A"));
  }
};

QTEST_MAIN(TestTableEditing)
#include "test_table_editing.moc"
