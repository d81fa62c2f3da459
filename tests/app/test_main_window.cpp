// The main window driven as a user drives it: start state, the views and
// their commands, the job and record commands with their dialogs.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStatusBar>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include "app/app_setup.h"
#include "app/point_table_model.h"
#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

const QString kCaptionSuffix = QStringLiteral("--全站仪坐标记录文件");

std::string ReadAll(const std::string& path) { return TempDir::Read(path); }

// Rows 1, 5 and 9 hold points; the rest is blank.
void TypeSparsePoints(Job& job) {
  job.Table.SetCell(kColName, 1, "A1");
  job.Table.SetCell(kColN, 1, "1");
  job.Table.SetCell(kColE, 1, "2");
  job.Table.SetCell(kColName, 5, "A5");
  job.Table.SetCell(kColN, 5, "5");
  job.Table.SetCell(kColE, 5, "6");
  job.Table.SetCell(kColZ, 5, "7");
  job.Table.SetCell(kColName, 9, "A9");
  job.Table.SetCell(kColN, 9, "9");
  job.Table.SetCell(kColE, 9, "10");
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void startState() {
    WindowFixture f;
    QCOMPARE(Caption(*f.window), QStringLiteral("Job1") + kCaptionSuffix);
    QCOMPARE(f.window->PanelText(0), QString());
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:"));
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:"));
    QVERIFY(f.window->StatusPanelsShown());
    QVERIFY(f.grid()->isVisible());
    QVERIFY(!f.listing()->isVisible());
    QVERIFY(f.listing()->isReadOnly());

    QAbstractItemModel* model = f.grid()->model();
    QCOMPARE(model->rowCount(), 3000);
    QCOMPARE(model->columnCount(), 5);
    const QStringList headers{QStringLiteral("  点    号"), QStringLiteral("      N"),
                              QStringLiteral("      E"), QStringLiteral("      Z"),
                              QStringLiteral("  特 征 码")};
    const int widths[] = {96, 110, 110, 110, 96};
    for (int col = 0; col < 5; ++col) {
      QCOMPARE(model->headerData(col, Qt::Horizontal).toString(), headers[col]);
      // The first window is wider than 559: the columns share the width in
      // the given proportions, never narrower than given.
      QVERIFY(f.grid()->columnWidth(col) >= widths[col]);
    }
    QCOMPARE(f.grid()->columnWidth(1), f.grid()->columnWidth(2));
    QCOMPARE(f.grid()->verticalHeader()->defaultSectionSize(), 22);
    for (int row = 1; row <= 3000; ++row) {
      for (int col = 0; col < 5; ++col) QVERIFY(f.Cell(col, row).empty());
    }
    // The first start takes most of the screen, never less than 559 x 735
    // where that fits (test_window_fit holds the rule itself).
    QVERIFY(f.window->width() >= 559 && f.window->height() >= 735);
    QCOMPARE(f.control<QStatusBar>("statusBar")->height(), 25);
  }

  void modelPassesTheModelTester() {
    WindowFixture f;
    QAbstractItemModelTester tester(f.grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const std::string path = f.dir.Write("A.BDT", NumberedPointFile(3500));
    f.OpenFile(path);
    QCOMPARE(f.grid()->model()->rowCount(), 3500);
    f.action("clearPointsAction")->trigger();
    f.job().Table.SetCell(kColName, 7, "X");
    f.job().Table.SetCell(kColN, 7, "1");
    f.job().Table.SetCell(kColE, 7, "1");
    f.action("sortAction")->trigger();
    QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(0, 0)).toString(), QStringLiteral("X"));
    QVERIFY(f.grid()->model()->setData(f.grid()->model()->index(2, 1), QStringLiteral("12")));
    QCOMPARE(f.Cell(kColN, 3), std::string("12"));
  }

  void menusCaptionsAndShortcuts() {
    WindowFixture f;
    struct Item {
      QAction* action;
      const char* caption;
      QKeySequence shortcut;
    };
    const Item items[] = {
        {f.action("newJobAction"), "新    建 ", QKeySequence(QStringLiteral("Ctrl+N"))},
        {f.action("openJobAction"), "打    开", QKeySequence(QStringLiteral("Ctrl+O"))},
        {f.action("saveJobAction"), "保    存", QKeySequence(QStringLiteral("Ctrl+S"))},
        {f.action("saveJobAsAction"), "另 存 为", QKeySequence()},
        {f.action("printAction"), "打    印", QKeySequence(QStringLiteral("Ctrl+P"))},
        {f.action("importAction"), "导    入", QKeySequence()},
        {f.action("exportAction"), "导    出", QKeySequence()},
        {f.action("exitAction"), "退    出", QKeySequence(QStringLiteral("Ctrl+X"))},
        {f.action("sortAction"), "整   理", QKeySequence(QStringLiteral("Ctrl+U"))},
        {f.action("deletePointAction"), "删   除", QKeySequence(QStringLiteral("Ctrl+E"))},
        {f.action("clearPointsAction"), "清   空", QKeySequence(QStringLiteral("Ctrl+L"))},
        {f.action("receiveAction"), "接 收 ", QKeySequence(QStringLiteral("F9"))},
        {f.action("sendAction"), "发 送 ", QKeySequence(QStringLiteral("F10"))},
        {f.action("userFormatAction"), "自定义导出数据格式", QKeySequence()},
        {f.action("aboutAction"), "关    于", QKeySequence()},
    };
    for (const Item& item : items) {
      QCOMPARE(item.action->text(), QString::fromUtf8(item.caption));
      QCOMPARE(item.action->shortcut(), item.shortcut);
    }
    QStringList titles;
    for (QAction* menu : f.window->menuBar()->actions()) titles << menu->text();
    QCOMPARE(titles, QStringList({QStringLiteral("文  件"), QStringLiteral("记  录"),
                                  QStringLiteral("通  讯"), QStringLiteral("工  具"),
                                  QStringLiteral("帮  助")}));
  }

  void toolButtonsInOrderWithHints() {
    WindowFixture f;
    struct Button {
      QWidget* widget;
      int x;
      const char* tip;
      const char* status;
    };
    const Button buttons[] = {
        {f.button("newJobButton"), 10, "新建", "新建工作文件"},
        {f.button("saveJobButton"), 42, "保存", "工作文件存盘"},
        {f.button("openJobButton"), 74, "打开", "打开一个工作文件"},
        {f.button("printButton"), 106, "打印", "打印工作文件"},
        {f.button("sortButton"), 158, "整理", "整理刷新点号记录"},
        {f.button("deletePointButton"), 190, "删除", "删除一条点号记录"},
        {f.button("clearPointsButton"), 222, "清空", "清空所有点号记录"},
        {f.searchBox(), 278, "键入点号名搜索", "键入点号名搜索"},
        {f.button("findButton"), 408, "查找", "根据点号名查找点号"},
        {f.button("receiveButton"), 466, "接收", "从全站仪输入文件"},
        {f.button("sendButton"), 508, "发送", "向全站仪输出文件"},
    };
    for (const Button& b : buttons) {
      QCOMPARE(b.widget->x(), b.x);
      QCOMPARE(b.widget->toolTip(), QString::fromUtf8(b.tip));
      QCOMPARE(b.widget->statusTip(), QString::fromUtf8(b.status));
      if (auto* tool = qobject_cast<QToolButton*>(b.widget)) {
        QCOMPARE(tool->size(), QSize(28, 28));
        QVERIFY(!tool->icon().isNull());
      }
    }
    QCOMPARE(f.searchBox()->size(), QSize(120, 26));
  }

  void statusTextOfTheControlUnderTheMouse() {
    WindowFixture f;
    QStatusTipEvent tip(f.button("sortButton")->statusTip());
    QApplication::sendEvent(f.button("sortButton"), &tip);
    QCOMPARE(f.window->PanelText(0), QStringLiteral("整理刷新点号记录"));
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(f.button("sortButton"), &none);
    QCOMPARE(f.window->PanelText(0), QString());

    // The measurement view shows it as its one simple text.
    f.OpenFile(f.dir.Write("L.TXT", "listing\r\n"));
    QStatusTipEvent open(f.button("openJobButton")->statusTip());
    QApplication::sendEvent(f.button("openJobButton"), &open);
    QCOMPARE(f.window->SimpleStatusText(), QStringLiteral("打开一个工作文件"));
    QVERIFY(!f.window->StatusPanelsShown());
    QVERIFY(f.window->SimpleStatusShown());
  }

  void commandsFollowTheView() {
    WindowFixture f;
    auto check = [&f](bool points, bool exportEnabled) {
      QCOMPARE(f.control<QMenu>("recordMenu")->menuAction()->isEnabled(), points);
      QCOMPARE(f.action("importAction")->isEnabled(), points);
      QCOMPARE(f.action("exportAction")->isEnabled(), exportEnabled);
      QCOMPARE(f.action("sendAction")->isEnabled(), points);
      QCOMPARE(f.searchBox()->isEnabled(), points);
      for (QToolButton* b :
           {f.button("sortButton"), f.button("deletePointButton"), f.button("clearPointsButton"),
            f.button("findButton"), f.button("sendButton")})
        QCOMPARE(b->isEnabled(), points);
      QCOMPARE(f.grid()->isVisible(), points);
      QCOMPARE(f.listing()->isVisible(), !points);
      QCOMPARE(f.window->StatusPanelsShown(), points);
      QCOMPARE(f.window->SimpleStatusShown(), !points);
      // Always enabled.
      for (QAction* a :
           {f.action("newJobAction"), f.action("openJobAction"), f.action("saveJobAction"),
            f.action("saveJobAsAction"), f.action("printAction"), f.action("exitAction"),
            f.action("receiveAction"), f.action("userFormatAction"), f.action("aboutAction")})
        QVERIFY(a->isEnabled());
      for (QToolButton* b :
           {f.button("newJobButton"), f.button("saveJobButton"), f.button("openJobButton"),
            f.button("printButton"), f.button("receiveButton")})
        QVERIFY(b->isEnabled());
    };
    check(true, true);

    f.OpenFile(f.dir.Write("Points.Bdt", NumberedPointFile(3)));
    QCOMPARE(Caption(*f.window), QStringLiteral("Points.Bdt"));
    QVERIFY(f.listing()->toPlainText().startsWith(QStringLiteral("P1 ")));
    check(false, false);

    // A listing with raw data keeps Export.
    f.job().HasRawData = true;
    f.window->ShowMeasurementView();
    check(false, true);

    f.job().PointMode = true;
    f.window->ShowPointView();
    check(true, true);
  }

  void openingTwentyThousandLinesKeepsTheFirst15999() {
    WindowFixture f;
    const std::string path = f.dir.Write("BIG.BDT", NumberedPointFile(20000));
    f.OpenFile(path);
    QCOMPARE(f.prompts->openRequests.size(), std::size_t{1});
    const FileDialogRequest& request = f.prompts->openRequests.front();
    QCOMPARE(request.title, std::string("打开"));
    QCOMPARE(request.defaultExtension, std::string("*.BDT"));
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:15999"));
    QCOMPARE(f.window->PanelText(0), QString());
    QCOMPARE(f.grid()->model()->rowCount(), 15999);
    QCOMPARE(Caption(*f.window), QStringLiteral("BIG.BDT") + kCaptionSuffix);
    QCOMPARE(f.Cell(kColName, 15999), std::string("P15999"));
    QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(15998, 1)).toString(),
             QStringLiteral("16999.125"));
    QCOMPARE(f.grid()->CurrentRow(), 1);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.answerer.seen.size(), std::size_t{0});
  }

  void startArgument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::newRow("upper case") << "a.BDT" << true;
    QTest::newRow("lower case is ignored") << "a.bdt" << false;
    QTest::newRow("text file is ignored") << "a.TXT" << false;
  }
  void startArgument() {
    QFETCH(QString, name);
    QFETCH(bool, opened);
    TempDir dir;
    const std::string path = dir.Write(name.toStdString(), NumberedPointFile(20000));
    WindowFixture f({QString::fromStdString(path)});
    if (opened) {
      QCOMPARE(Caption(*f.window), name + kCaptionSuffix);
      QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:15999"));
      QCOMPARE(f.Cell(kColName, 2), std::string("P2"));
      QVERIFY(!f.job().Modified);
      QVERIFY(!f.job().Untitled);
    } else {
      QCOMPARE(Caption(*f.window), QStringLiteral("Job1") + kCaptionSuffix);
      QVERIFY(f.Cell(kColName, 1).empty());
      QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:"));
    }
  }

  void startArgumentThatCannotBeRead() {
    TempDir dir;
    WindowFixture f({QString::fromStdString(dir.File("GONE.BDT"))});
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QVERIFY(f.answerer.seen[0].text.contains(QStringLiteral("GONE.BDT")));
    QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Critical);
    QVERIFY(f.Cell(kColName, 1).empty());
    QVERIFY(f.window->isVisible());
  }

  void twoArgumentsAreIgnored() {
    TempDir dir;
    const std::string path = dir.Write("a.BDT", NumberedPointFile(2));
    WindowFixture f({QString::fromStdString(path), QString::fromStdString(path)});
    QVERIFY(f.Cell(kColName, 1).empty());
  }

  void sortPacksThePoints() {
    WindowFixture f;
    TypeSparsePoints(f.job());
    f.job().Table.SetCell(kColName, 12, "HALF");  // name and E, no N: not a point
    f.job().Table.SetCell(kColE, 12, "3");
    f.button("sortButton")->click();
    QCOMPARE(f.Cell(kColName, 1), std::string("A1"));
    QCOMPARE(f.Cell(kColName, 2), std::string("A5"));
    QCOMPARE(f.Cell(kColName, 3), std::string("A9"));
    QCOMPARE(f.Cell(kColZ, 1), std::string("0.000"));
    QCOMPARE(f.Cell(kColZ, 2), std::string("7"));
    QVERIFY(f.Cell(kColName, 4).empty());
    QVERIFY(f.Cell(kColName, 12).empty());
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:3"));
    QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(2, 0)).toString(), QStringLiteral("A9"));
  }

  void sortOnAnEmptyTable() {
    WindowFixture f;
    f.action("sortAction")->trigger();
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:0"));
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes blanks the row") << true;
    QTest::newRow("no leaves it") << false;
  }
  void deleteAsksFirst() {
    QFETCH(bool, yes);
    WindowFixture f;
    f.OpenFile(f.dir.Write("D.BDT", NumberedPointFile(5)));
    f.ClickCell(kColName, 2);
    f.answerer.Queue(yes ? QMessageBox::Yes : QMessageBox::No);
    f.button("deletePointButton")->click();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    const SeenBox& box = f.answerer.seen.front();
    QCOMPARE(box.text, QStringLiteral("确定要删除该记录吗?"));
    QCOMPARE(box.title, QStringLiteral("确认"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    if (yes) {
      for (int col = 0; col < 5; ++col) QVERIFY(f.Cell(col, 2).empty());
      QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:4"));
    } else {
      QCOMPARE(f.Cell(kColName, 2), std::string("P2"));
      QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:5"));
    }
  }

  void clearEmptiesTheJob() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("C.BDT", NumberedPointFile(5)));
    f.ClickCell(kColE, 4);
    f.action("clearPointsAction")->trigger();
    QVERIFY(f.answerer.seen.empty());
    QVERIFY(f.Cell(kColName, 1).empty());
    QVERIFY(f.job().JobLines.empty());
    QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:0"));
    QCOMPARE(f.grid()->CurrentRow(), 1);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:1"));
  }

  void find_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("foundRow");  // 0: the "not found" message
    QTest::newRow("case is ignored") << "p12" << 1 << 12;
    QTest::newRow("no prefix match") << "P1X" << 1 << 0;
    QTest::newRow("next of the same name") << "TWIN" << 3 << 7;
    QTest::newRow("wraps round") << "TWIN" << 7 << 3;
    QTest::newRow("spaces find a blank name") << "   " << 1 << 21;
    QTest::newRow("trimmed search text") << "  P2 " << 5 << 2;
  }
  void find() {
    QFETCH(QString, search);
    QFETCH(int, startRow);
    QFETCH(int, foundRow);
    WindowFixture f;
    const std::string bytes = PointFileBytes({{"P1", "", "1", "1", "1"},   {"P2", "", "1", "1", "1"},
                            {"TWIN", "", "1", "1", "1"}, {"P4", "", "1", "1", "1"},
                            {"P5", "", "1", "1", "1"},   {"P6", "", "1", "1", "1"},
                            {"TWIN", "", "1", "1", "1"}, {"P8", "", "1", "1", "1"},
                            {"P9", "", "1", "1", "1"},   {"P10", "", "1", "1", "1"},
                            {"P11", "", "1", "1", "1"},  {"P12", "", "1", "1", "1"},
                            {"P13", "", "1", "1", "1"},  {"P14", "", "1", "1", "1"},
                            {"P15", "", "1", "1", "1"},  {"P16", "", "1", "1", "1"},
                            {"P17", "", "1", "1", "1"},  {"P18", "", "1", "1", "1"},
                            {"P19", "", "1", "1", "1"},  {"P20", "", "1", "1", "1"}});
    f.OpenFile(f.dir.Write("F.BDT", bytes));
    f.ClickCell(kColName, startRow);
    f.searchBox()->setText(search);
    if (foundRow == 0) f.answerer.Queue(QMessageBox::Ok);
    f.button("findButton")->click();
    if (foundRow == 0) {
      QCOMPARE(f.answerer.seen.size(), std::size_t{1});
      QCOMPARE(f.answerer.seen[0].text, QStringLiteral("当前文件中无此点号。"));
      QCOMPARE(f.answerer.seen[0].title, QStringLiteral("提示"));
      QCOMPARE(f.answerer.seen[0].icon, QMessageBox::NoIcon);
      QCOMPARE(f.answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(f.grid()->CurrentRow(), startRow);
    } else {
      QVERIFY(f.answerer.seen.empty());
      QCOMPARE(f.grid()->CurrentRow(), foundRow);
      QCOMPARE(f.grid()->CurrentCol(), 0);
      QCOMPARE(f.window->PanelText(2), QStringLiteral("当前行:%1").arg(foundRow));
      QVERIFY(f.grid()->isAncestorOf(QApplication::focusWidget()) ||
              QApplication::focusWidget() == f.grid());
    }
  }

  void enterInTheSearchBoxFinds() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("F.BDT", NumberedPointFile(30)));
    f.searchBox()->setFocus();
    QTest::keyClicks(f.searchBox(), QStringLiteral("p25"));
    QTest::keyClick(f.searchBox(), Qt::Key_Return);
    QCOMPARE(f.grid()->CurrentRow(), 25);
  }

  void commandKeysWorkInTheSearchBox() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("K.BDT", NumberedPointFile(4)));
    f.searchBox()->setFocus();
    QTest::keyClicks(f.searchBox(), QStringLiteral("P3"));
    f.searchBox()->selectAll();
    QTest::keyClick(f.searchBox(), Qt::Key_X, Qt::ControlModifier);  // Exit, not Cut
    QVERIFY(f.answerer.seen.empty());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.searchBox()->text(), QStringLiteral("P3"));
  }

  // Points typed and never sorted or saved are found all the same.
  void findInATypedJobFindsTheTypedPoint() {
    WindowFixture f;
    TypeSparsePoints(f.job());
    f.searchBox()->setText(QStringLiteral("A5"));
    f.button("findButton")->click();
    QVERIFY(f.answerer.seen.empty());
    QCOMPARE(f.grid()->CurrentRow(), 5);
  }

  void newOnAnUntouchedJobDoesNothing() {
    WindowFixture f;
    f.action("newJobAction")->trigger();
    QVERIFY(f.answerer.seen.empty());
    QCOMPARE(Caption(*f.window), QStringLiteral("Job1") + kCaptionSuffix);
    QCOMPARE(f.job().JobNumber, 1);
  }

  void saveQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveAsChosen");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no drops the changes") << int(QMessageBox::No) << false << "Job2--全站仪坐标记录文件";
    QTest::newRow("cancel keeps the job") << int(QMessageBox::Cancel) << false << "Job1--全站仪坐标记录文件";
    QTest::newRow("yes saves first") << int(QMessageBox::Yes) << true << "Job2--全站仪坐标记录文件";
    QTest::newRow("yes, Save As cancelled, keeps the job")
        << int(QMessageBox::Yes) << false << "Job1--全站仪坐标记录文件";
  }
  void saveQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, saveAsChosen);
    QFETCH(QString, caption);
    WindowFixture f;
    f.FocusTable();
    f.Type(QStringLiteral("K1"));
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("10"));
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("20"));
    f.Key(Qt::Key_Return);
    QVERIFY(f.job().Modified);
    const std::string target = f.dir.File("SAVED.BDT");
    if (saveAsChosen) f.prompts->saveAnswers.push_back(FileChoice{target, 1});
    f.answerer.Queue(static_cast<QMessageBox::StandardButton>(answer));
    f.button("newJobButton")->click();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("您要保存对工作文件所作的更改吗？"));
    QCOMPARE(f.answerer.seen[0].title, QStringLiteral("提示"));
    QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Question);
    QCOMPARE(f.answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(Caption(*f.window), caption);
    const bool cancelled = answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveAsChosen);
    QCOMPARE(f.Cell(kColName, 1), cancelled ? std::string("K1") : std::string());
    QCOMPARE(f.job().Modified, cancelled);
    QCOMPARE(f.prompts->saveRequests.size(), std::size_t{answer == QMessageBox::Yes ? 1u : 0u});
    if (saveAsChosen) {
      QCOMPARE(ReadAll(target), BuildPointRecordLine("K1", "", "10", "20", "0.000") + "\r\n");
    }
    if (!cancelled) QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:0"));
  }

  // Opening a listing while the table has the focus leaves the job as
  // opened: hiding the table must not count as a key in it.
  void openingAListingFromTheTableLeavesItUnchanged() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("T.BDT", NumberedPointFile(3)));
    f.ClickCell(kColN, 2);
    QVERIFY(f.grid()->Editor());
    QVERIFY(!f.job().Modified);
    f.OpenFile(f.dir.Write("L.TXT", "line one\r\nline two\r\n"));
    QVERIFY(f.listing()->isVisible());
    QVERIFY(!f.job().Modified);
    QVERIFY(f.answerer.seen.empty());
  }

  void saveAsTextReopensAsAListing() {
    WindowFixture f;
    TypeSparsePoints(f.job());
    f.job().Modified = true;
    const std::string path = f.dir.File("POINTS.TXT");
    f.prompts->saveAnswers.push_back(FileChoice{path, 2});
    f.action("saveJobAsAction")->trigger();
    const FileDialogRequest& request = f.prompts->saveRequests.at(0);
    QCOMPARE(request.title, std::string("另存为"));
    QCOMPARE(request.filter, std::string("全站仪坐标记录文件(*.BDT)|*.BDT|文本文件(*.TXT)|*.TXT"));
    QCOMPARE(request.fileName, std::string("Job1"));
    QVERIFY(request.confirmOverwrite);
    const std::string expected = BuildPointRecordLine("A1", "", "1", "2", "0.000") + "\r\n" +
                                 BuildPointRecordLine("A5", "", "5", "6", "7") + "\r\n" +
                                 BuildPointRecordLine("A9", "", "9", "10", "0.000") + "\r\n";
    QCOMPARE(ReadAll(path), expected);
    QCOMPARE(Caption(*f.window), QStringLiteral("POINTS.TXT") + kCaptionSuffix);
    QVERIFY(!f.job().Modified);

    f.OpenFile(path);
    QCOMPARE(Caption(*f.window), QStringLiteral("POINTS.TXT"));
    QVERIFY(f.listing()->isVisible());
    QVERIFY(!f.grid()->isVisible());
    QCOMPARE(f.listing()->toPlainText(), QString::fromLatin1(expected)
                                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                             .chopped(1));
  }

  void saveWritesTheJobsFile() {
    WindowFixture f;
    const std::string path = f.dir.Write("S.BDT", NumberedPointFile(3));
    f.OpenFile(path);
    f.job().Table.SetCell(kColName, 2, "");  // row 2 no longer a point
    f.action("saveJobAction")->trigger();
    const std::string saved = ReadAll(path);
    QCOMPARE(saved, BuildPointRecordLine("P1", "C", "1001.125", "2001.5", "30.000") + "\r\n" +
                        BuildPointRecordLine("P3", "C", "1003.125", "2003.5", "30.000") + "\r\n");
  }

  void listingShowsGbkText() {
    WindowFixture f;
    // "控制点" and "坐标" in GBK.
    const std::string name = "\xbf\xd8\xd6\xc6\xb5\xe3";
    const std::string code = "\xd7\xf8\xb1\xea";
    f.OpenFile(f.dir.Write("G.BDT", PointFileBytes({{name, code, "1", "2", "3"}})));
    QAbstractItemModel* model = f.grid()->model();
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("控制点"));
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("坐标"));
    f.OpenFile(f.dir.Write("G.TXT", name + " 1.000\r\n"));
    QCOMPARE(f.listing()->toPlainText(), QStringLiteral("控制点 1.000"));
  }

  // A file that cannot be read shows its error and leaves the open job as
  // it was: caption, view, table, lines and flags.
  void failuresShowTheirText_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("point file") << QStringLiteral("MISSING.BDT");
    QTest::newRow("raw data") << QStringLiteral("MISSING.TSM");
    QTest::newRow("text") << QStringLiteral("MISSING.TXT");
  }
  void failuresShowTheirText() {
    QFETCH(QString, name);
    WindowFixture f;
    const std::string kept = f.dir.Write("KEPT.BDT", NumberedPointFile(2));
    f.OpenFile(kept);
    f.job().Table.SetCell(kColName, 3, "T3");
    f.job().Table.SetCell(kColN, 3, "1");
    f.job().Table.SetCell(kColE, 3, "2");
    f.job().Modified = true;
    const std::vector<std::string> lines = f.job().JobLines;
    f.answerer.Queue(QMessageBox::No);  // the save question
    f.answerer.Queue(QMessageBox::Ok);
    f.OpenFile(f.dir.File(name.toStdString()));
    QCOMPARE(f.answerer.seen.size(), std::size_t{2});
    QVERIFY(f.answerer.seen[1].text.contains(name));
    QCOMPARE(f.answerer.seen[1].icon, QMessageBox::Critical);
    QCOMPARE(f.answerer.seen[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(Caption(*f.window), QStringLiteral("KEPT.BDT") + kCaptionSuffix);
    QVERIFY(f.grid()->isVisible());
    QVERIFY(!f.listing()->isVisible());
    QVERIFY(f.job().PointMode);
    QVERIFY(f.job().Modified);
    QVERIFY(f.job().JobLines == lines);
    QCOMPARE(f.Cell(kColName, 2), std::string("P2"));
    QCOMPARE(f.Cell(kColName, 3), std::string("T3"));
    QCOMPARE(f.job().JobFileName, kept);
  }

  void closingRunsExit_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false;
    QTest::newRow("no leaves") << int(QMessageBox::No) << true;
  }
  void closingRunsExit() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    WindowFixture f;
    f.FocusTable();
    f.Type(QStringLiteral("A"));  // a changed cell marks the job changed
    QVERIFY(f.job().Modified);
    f.answerer.Queue(static_cast<QMessageBox::StandardButton>(answer));
    f.window->close();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.window->isVisible(), !closed);
  }

  void exitMenuClosesAnUnchangedJob() {
    WindowFixture f;
    f.action("exitAction")->trigger();
    QVERIFY(f.answerer.seen.empty());
    QVERIFY(!f.window->isVisible());
  }

  // In the real Save As dialog: a typed name keeps its stem when the file
  // type changes (the new entry's extension replaces the typed one), and
  // the entries list files whatever the case of their extension.
  void switchingTheFileTypeKeepsTheTypedName() {
    WindowFixture f;
    f.window->SetPrompts(nullptr);  // the window's own dialogs
    TypeSparsePoints(f.job());
    f.job().Modified = true;
    f.dir.Write("low.bdt", "");
    f.dir.Write("UP.BDT", "");
    f.dir.Write("other.txt", "");
    QString shownAfterSwitch;
    QStringList listed;
    bool answered = false;
    f.answerer.onFileDialog = [&](QFileDialog* dialog) {
      if (answered) return;  // the accept below is on its way
      answered = true;
      dialog->setDirectory(QString::fromStdString(f.dir.Path()));
      auto* model = dialog->findChild<QFileSystemModel*>();
      QVERIFY(model);
      const QModelIndex root = model->index(QString::fromStdString(f.dir.Path()));
      QTRY_COMPARE(model->rowCount(root), 2);
      for (int r = 0; r < model->rowCount(root); ++r) listed << model->index(r, 0, root).data().toString();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(name && types);
      name->setText(QStringLiteral("a.BDT"));
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Down);  // the second entry, as a user picks it
      shownAfterSwitch = name->text();
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    f.action("saveJobAsAction")->trigger();
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("UP.BDT"), QStringLiteral("low.bdt")}));
    QCOMPARE(shownAfterSwitch, QStringLiteral("a.TXT"));
    QCOMPARE(f.job().JobFileName, f.dir.File("a.TXT"));
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.File("a.TXT"))));
  }

  void realFileDialogIsConfigured() {
    WindowFixture f;
    f.window->SetPrompts(nullptr);  // the window's own dialogs
    const std::string path = f.dir.Write("R.bdt", NumberedPointFile(2));
    QString title;
    QStringList filters;
    QString suffix;
    f.answerer.onFileDialog = [&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      // Typed into the name box, as a user would.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    };
    f.action("openJobAction")->trigger();
    QCOMPARE(title, QStringLiteral("打开"));
    QCOMPARE(filters.size(), 3);
    QVERIFY(filters[0].startsWith(QStringLiteral("全站仪坐标记录文件(*.BDT) (")));
    QCOMPARE(suffix, QStringLiteral("BDT"));
    QCOMPARE(Caption(*f.window), QStringLiteral("R.bdt") + kCaptionSuffix);
    QCOMPARE(f.Cell(kColName, 2), std::string("P2"));
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
