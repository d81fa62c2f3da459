// What the window offers beyond the given behaviour: undo and redo of every
// change of the table, recent jobs, a job file dropped on the window, the
// remembered geometry, columns that use the width, row numbers, and the
// mark of unsaved changes in the caption.
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>
#include <QUrl>

#include "app/app_setup.h"
#include "base/point_record_line.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

const QString kCaptionSuffix = QStringLiteral("--全站仪坐标记录文件");

// Sends a drag of `path` over `target` and drops it there, as a file
// manager would.
void DropFile(QWidget* target, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  mime.setText(path);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QTest::qWait(50);  // the file opens once the drop is over
}

}  // namespace

class TestWindowConveniences : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void addedMenuEntriesComeAfterTheGivenOnes() {
    WindowFixture f;
    const QList<QAction*> record = f.control<QMenu>("recordMenu")->actions();
    QCOMPARE(record.at(0), f.action("sortAction"));
    QCOMPARE(record.at(2), f.action("clearPointsAction"));
    QVERIFY(record.at(3)->isSeparator());
    QCOMPARE(record.at(4), f.action("undoAction"));
    QCOMPARE(record.at(5), f.action("redoAction"));
    QCOMPARE(f.action("undoAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(f.action("redoAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(!f.action("undoAction")->isEnabled());
    // Nothing recent yet: the file menu ends with Exit.
    QCOMPARE(f.control<QMenu>("fileMenu")->actions().last(), f.action("exitAction"));
  }

  // Typing in a cell is one step until the cell is left; Ctrl+Z works while
  // the cell is being edited, and takes the cell check back separately.
  void typingAndTheCellCheck() {
    WindowFixture f;
    f.FocusTable();
    f.ClickCell(kColN, 2);
    f.Type(QStringLiteral("12.500"));
    QCOMPARE(f.Cell(kColN, 2), std::string("12.500"));
    f.Key(Qt::Key_Return);  // the check rewrites the cell
    QCOMPARE(f.Cell(kColN, 2), std::string("12.5"));
    f.Type(QStringLiteral("7"));
    QCOMPARE(f.Cell(kColE, 2), std::string("7"));

    f.Key(Qt::Key_Z, Qt::ControlModifier);  // while E is being edited
    QVERIFY(f.Cell(kColE, 2).empty());
    QVERIFY(f.grid()->Editor() != nullptr);
    f.Key(Qt::Key_Z, Qt::ControlModifier);  // the check of N
    QCOMPARE(f.Cell(kColN, 2), std::string("12.500"));
    QCOMPARE(f.grid()->CurrentCol(), int(kColN));
    f.Key(Qt::Key_Z, Qt::ControlModifier);  // the typing of N, all of it
    QVERIFY(f.Cell(kColN, 2).empty());
    QVERIFY(!f.action("undoAction")->isEnabled());

    f.Key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColN, 2), std::string("12.500"));
    f.Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(f.Cell(kColN, 2), std::string("12.5"));
    f.action("redoAction")->trigger();
    QCOMPARE(f.Cell(kColE, 2), std::string("7"));
    QVERIFY(!f.action("redoAction")->isEnabled());
  }

  void pasteIsAStepOfItsOwn() {
    WindowFixture f;
    f.FocusTable();
    f.ClickCell(kColName, 1);
    f.Type(QStringLiteral("P"));
    QLineEdit* editor = f.grid()->Editor();
    QVERIFY(editor);
    editor->end(false);
    editor->insert(QStringLiteral("100"));  // as a paste puts it in
    QCOMPARE(f.Cell(kColName, 1), std::string("P100"));
    f.action("undoAction")->trigger();
    QCOMPARE(f.Cell(kColName, 1), std::string("P"));
    f.action("undoAction")->trigger();
    QVERIFY(f.Cell(kColName, 1).empty());
  }

  // Each record command is one step, and redo does it again.
  void recordCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("delete") << "delete";
    QTest::newRow("clear") << "clear";
    QTest::newRow("sort") << "sort";
  }
  void recordCommands() {
    QFETCH(QString, command);
    WindowFixture f;
    f.OpenFile(f.dir.Write("R.BDT", NumberedPointFile(3)));
    f.job().Table.SetCell(kColName, 2, "");  // row 2 is no point now
    f.job().Table.SetCell(kColName, 9, "X");
    f.job().Table.SetCell(kColN, 9, "1");
    f.job().Table.SetCell(kColE, 9, "1");
    f.ClickCell(kColName, 3);
    QVERIFY(!f.action("undoAction")->isEnabled());
    if (command == "delete") {
      f.answerer.Queue(QMessageBox::Yes);
      f.action("deletePointAction")->trigger();
      QVERIFY(f.Cell(kColName, 3).empty());
    } else if (command == "clear") {
      f.action("clearPointsAction")->trigger();
      QVERIFY(f.Cell(kColName, 1).empty());
      QVERIFY(f.job().JobLines.empty());
    } else {
      f.action("sortAction")->trigger();
      QCOMPARE(f.Cell(kColName, 2), std::string("P3"));
      QCOMPARE(f.Cell(kColName, 3), std::string("X"));
    }
    const std::vector<std::string> linesAfter = f.job().JobLines;
    f.action("undoAction")->trigger();
    QCOMPARE(f.Cell(kColName, 1), std::string("P1"));
    QVERIFY(f.Cell(kColName, 2).empty());
    QCOMPARE(f.Cell(kColName, 3), std::string("P3"));
    QCOMPARE(f.Cell(kColName, 9), std::string("X"));
    QCOMPARE(f.job().JobLines.size(), std::size_t{3});
    QCOMPARE(f.grid()->model()->index(2, 0).data().toString(), QStringLiteral("P3"));
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:3"));
    f.action("redoAction")->trigger();
    QCOMPARE(f.job().JobLines, linesAfter);
    if (command == "sort") QCOMPARE(f.Cell(kColName, 3), std::string("X"));
    if (command != "sort") QVERIFY(f.Cell(kColName, 3).empty());
  }

  void deleteAnsweredNoLeavesNoStep() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("N.BDT", NumberedPointFile(2)));
    f.answerer.Queue(QMessageBox::No);
    f.action("deletePointAction")->trigger();
    QVERIFY(!f.action("undoAction")->isEnabled());
  }

  // Back at the saved state the job is unchanged: no save question, no mark.
  void undoBackToTheSavedState() {
    WindowFixture f;
    const std::string path = f.dir.Write("S.BDT", NumberedPointFile(2));
    f.OpenFile(path);
    f.FocusTable();
    f.ClickCell(kColCode, 1);
    f.Type(QStringLiteral("K"));
    QVERIFY(f.job().Modified);
    QVERIFY(f.window->isWindowModified());
    QCOMPARE(Caption(*f.window), QStringLiteral("S.BDT") + kCaptionSuffix);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("S.BDT") + kCaptionSuffix + QStringLiteral("[*]"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(f.job().Modified);

    // Saved with the change: that is the state to come back to now.
    f.action("saveJobAction")->trigger();
    QVERIFY(!f.job().Modified);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.job().Modified);
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!f.job().Modified);
    f.action("exitAction")->trigger();
    QVERIFY(f.answerer.seen.empty());
  }

  // New, Open, Import and Receive replace the job: the history starts again,
  // unless the user cancelled.
  void replacingTheJobStartsAFreshHistory() {
    WindowFixture f;
    f.FocusTable();
    f.Type(QStringLiteral("A"));
    QVERIFY(f.action("undoAction")->isEnabled());
    f.answerer.Queue(QMessageBox::Cancel);
    f.action("newJobAction")->trigger();
    QVERIFY(f.action("undoAction")->isEnabled());
    f.answerer.Queue(QMessageBox::No);
    f.action("newJobAction")->trigger();
    QVERIFY(!f.action("undoAction")->isEnabled());
    QVERIFY(!f.action("redoAction")->isEnabled());

    f.FocusTable();
    f.Type(QStringLiteral("B"));
    f.answerer.Queue(QMessageBox::No);
    f.OpenFile(f.dir.Write("O.BDT", NumberedPointFile(2)));
    QVERIFY(!f.action("undoAction")->isEnabled());
  }

  // A completion list opened in the file dialog's name box closes with the
  // dialog: it used to stay over the main window and take its keys.
  void completionListClosesWithTheFileDialog() {
    WindowFixture f;
    f.dir.Write("ALPHA.BDT", NumberedPointFile(1));
    f.dir.Write("ALPINE.BDT", NumberedPointFile(1));
    f.window->SetPrompts(nullptr);  // the window's own file dialog
    int ticks = 0;
    bool listShown = false;
    f.answerer.onFileDialog = [&](QFileDialog* dialog) {
      auto* name = Control<QLineEdit>(*dialog, "fileNameEdit");
      if (ticks++ == 0) {
        dialog->setDirectory(QString::fromStdString(f.dir.Path()));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("AL"));
        return;
      }
      QCompleter* completer = name->completer();
      if (completer != nullptr && completer->popup()->isVisible()) {
        listShown = true;
      } else if (ticks < 300) {
        // The folder is read in the background: ask again now and then.
        if (ticks % 25 == 0) {
          QTest::keyClick(name, Qt::Key_Backspace);
          QTest::keyClicks(name, QStringLiteral("L"));
        }
        return;
      }
      dialog->reject();
    };
    f.action("openJobAction")->trigger();
    f.window->SetPrompts(f.prompts.get());
    QVERIFY(listShown);
    QApplication::processEvents();
    for (QWidget* shown : QApplication::topLevelWidgets()) {
      QVERIFY2(!(shown->isVisible() && shown->windowType() == Qt::Popup),
               shown->metaObject()->className());
    }
    QCOMPARE(Caption(*f.window), QStringLiteral("Job1") + kCaptionSuffix);
  }

  // F1, even while a cell is edited, opens the user guide that comes with
  // the program (帮助 > 使用说明): Help held only 关于.
  void f1OpensTheGuide() {
    WindowFixture f;
    f.FocusTable();
    f.ClickCell(kColN, 2);
    f.Type(QStringLiteral("1"));
    f.Key(Qt::Key_F1);
    auto* guide = f.window->findChild<QDialog*>(QStringLiteral("guideWindow"));
    QVERIFY(guide != nullptr);
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->windowTitle(), QStringLiteral("使用说明"));
    const QString text = Control<QTextBrowser>(*guide, "guideText")->toPlainText();
    for (const char* part : {"第一次下载", "通讯设置", "撤销", "导入与导出", "坐标系", "平面图", "找回", "ostrel"})
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    const QList<QAction*> help = f.control<QMenu>("helpMenu")->actions();
    QCOMPARE(help.first(), f.action("aboutAction"));
    QCOMPARE(f.action("guideAction")->text(), QStringLiteral("使用说明"));
    QCOMPARE(f.action("guideAction")->shortcut(), QKeySequence(Qt::Key_F1));
    guide->close();
  }

  void recentJobs() {
    WindowFixture f;
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; ++i) {
      paths.push_back(f.dir.Write("J" + std::to_string(i) + ".BDT", NumberedPointFile(i)));
      f.OpenFile(paths.back());
    }
    // Saved under a new name: that one first.
    const std::string saved = f.dir.File("SAVED.BDT");
    f.prompts->saveAnswers.push_back(FileChoice{saved, 1});
    f.action("saveJobAsAction")->trigger();
    QStringList recent = f.window->RecentJobs();
    QCOMPARE(recent.size(), 8);
    QCOMPARE(recent.first(), QString::fromStdString(saved));
    QCOMPARE(recent.at(1), QString::fromStdString(paths[8]));
    QCOMPARE(recent.last(), QString::fromStdString(paths[2]));
    // Above 退出, which stays the menu's last entry, each group apart:
    // 导出 ..., a line, the recent jobs in order, a line, 退出.
    const QList<QAction*> file = f.control<QMenu>("fileMenu")->actions();
    const QList<QAction*> shown = f.window->RecentJobActions();
    QCOMPARE(file.last(), f.action("exitAction"));
    const qsizetype first = file.indexOf(shown.first());
    QVERIFY(file.at(first - 1)->isSeparator());
    QVERIFY(file.indexOf(f.action("exportAction")) < first - 1);
    QCOMPARE(file.mid(first, shown.size()), shown);
    QVERIFY(file.at(first + shown.size())->isSeparator());
    QCOMPARE(file.at(first + shown.size() + 1), f.action("exitAction"));
    QVERIFY(f.window->RecentJobActions().first()->text().contains(QStringLiteral("SAVED.BDT")));

    // Chosen from the menu: opened as Open opens it.
    f.window->RecentJobActions().at(3)->trigger();
    QCOMPARE(Caption(*f.window), QStringLiteral("J7.BDT") + kCaptionSuffix);
    QCOMPARE(f.window->RecentJobs().first(), QString::fromStdString(paths[6]));

    // One that has gone says so and leaves the list.
    QFile::remove(QString::fromStdString(paths[5]));
    QAction* gone = f.window->RecentJobActions().at(f.window->RecentJobs().indexOf(QString::fromStdString(paths[5])));
    f.answerer.Queue(QMessageBox::Ok);
    gone->trigger();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QVERIFY(f.answerer.seen[0].text.contains(QStringLiteral("J6.BDT")));
    QVERIFY(f.answerer.seen[0].text.startsWith(QStringLiteral("文件已不存在")));
    QCOMPARE(f.window->RecentJobs().size(), 7);
    QVERIFY(!f.window->RecentJobs().contains(QString::fromStdString(paths[5])));
    QCOMPARE(Caption(*f.window), QStringLiteral("J7.BDT") + kCaptionSuffix);

    // The next run has them too.
    StartOptions options;
    options.splash = false;
    MainWindow next(options);
    QCOMPARE(next.RecentJobs(), f.window->RecentJobs());
  }

  void droppedFileOpens() {
    WindowFixture f;
    const std::string path = f.dir.Write("DROP.BDT", NumberedPointFile(4));
    DropFile(f.window.get(), QString::fromStdString(path));
    QCOMPARE(Caption(*f.window), QStringLiteral("DROP.BDT") + kCaptionSuffix);
    QCOMPARE(f.Cell(kColName, 4), std::string("P4"));
    QCOMPARE(f.window->RecentJobs().first(), QString::fromStdString(path));
  }

  // Dropped on a changed job: the save question first, Cancel keeps it.
  // Dropped on the cell being edited: opened, not typed into the cell.
  void droppedFileAsksToSaveFirst() {
    WindowFixture f;
    const std::string path = f.dir.Write("D2.TXT", "a listing line\r\n");
    f.FocusTable();
    f.Type(QStringLiteral("Q"));
    QLineEdit* editor = f.grid()->Editor();
    QVERIFY(editor);
    f.answerer.Queue(QMessageBox::Cancel);
    DropFile(editor, QString::fromStdString(path));
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("您要保存对工作文件所作的更改吗？"));
    QCOMPARE(f.Cell(kColName, 1), std::string("Q"));
    f.answerer.Queue(QMessageBox::No);
    DropFile(f.grid()->Editor() ? static_cast<QWidget*>(f.grid()->Editor()) : f.grid()->viewport(),
             QString::fromStdString(path));
    QCOMPARE(Caption(*f.window), QStringLiteral("D2.TXT"));
    QCOMPARE(f.listing()->toPlainText(), QStringLiteral("a listing line"));
  }

  void otherFilesAreNotTaken() {
    WindowFixture f;
    const std::string path = f.dir.Write("points.dxf", "0\r\nEOF\r\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &enter);
    QVERIFY(!enter.isAccepted());
  }

  void geometryAndSplitterRemembered() {
    TempDir dir;
    StartOptions options;
    options.splash = false;
    SetWindowStateFile(QString::fromStdString(dir.File("window.ini")));
    QRect shown;
    {
      MainWindow window(options);
      auto* splitter = new QSplitter(&window);
      splitter->setObjectName(QStringLiteral("TestSplitter"));
      splitter->addWidget(new QWidget);
      splitter->addWidget(new QWidget);
      splitter->resize(300, 100);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      // Within the offscreen screen (800 x 800) with room for a frame.
      window.setGeometry(40, 60, 700, 620);
      splitter->setSizes({220, 80});
      QTest::qWait(20);
      shown = window.geometry();
      QVERIFY(window.close());
    }
    MainWindow again(options);
    auto* splitter = new QSplitter(&again);
    splitter->setObjectName(QStringLiteral("TestSplitter"));
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    splitter->resize(300, 100);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry().size(), shown.size());
    QCOMPARE(again.geometry().topLeft(), shown.topLeft());
    // Its handle may take a few pixels from the remembered sizes.
    QVERIFY2(qAbs(splitter->sizes().at(0) - 220) <= 4, qPrintable(QString::number(splitter->sizes().at(0))));
  }

  // Wider than at the start the columns share the width in the given
  // proportions; at the start they keep the given widths.
  void columnsStretchAndRowsAreNumbered() {
    WindowFixture f;
    const int widths[] = {96, 110, 110, 110, 96};
    // The first window is wider than 559, so they share more than the given
    // widths already.
    for (int col = 0; col < 5; ++col) QVERIFY(f.grid()->columnWidth(col) >= widths[col]);
    QVERIFY(f.grid()->verticalHeader()->isVisible());
    QCOMPARE(f.grid()->model()->headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(f.grid()->model()->headerData(2999, Qt::Vertical).toInt(), 3000);

    f.window->resize(1200, 900);
    QTest::qWait(20);
    int sum = 0;
    for (int col = 0; col < 5; ++col) sum += f.grid()->columnWidth(col);
    QCOMPARE(sum, f.grid()->viewport()->width());
    QVERIFY(f.grid()->columnWidth(1) > 110 * 1.5);
    // The last column takes what rounding leaves.
    QVERIFY(qAbs(f.grid()->columnWidth(0) - f.grid()->columnWidth(4)) <= 4);
    // A job that resets the table keeps them.
    f.OpenFile(f.dir.Write("W.BDT", NumberedPointFile(3500)));
    sum = 0;
    for (int col = 0; col < 5; ++col) sum += f.grid()->columnWidth(col);
    QCOMPARE(sum, f.grid()->viewport()->width());
  }
};

QTEST_MAIN(TestWindowConveniences)
#include "test_window_conveniences.moc"
