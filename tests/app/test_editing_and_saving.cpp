// Editing and saving as a user does it, through real key events: the changed
// mark follows the content only, keys never damage a cell, blocks of cells
// copy and paste as in a spreadsheet, Delete takes every selected row, the
// file dialogs open where the user works and a job opens at its top.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include "app/app_setup.h"
#include "base/line_file.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

const QString kSaveQuestion = QStringLiteral("您要保存对工作文件所作的更改吗？");

// Three points: K1, K2, K3.
std::string ThreePoints() {
  return PointFileBytes({{"K1", "A", "100.5", "500095.25", "10"},
                         {"K2", "B", "101.5", "500096.25", "11"},
                         {"K3", "C", "102.5", "500097.25", "12"}});
}

// What a file dialog showed when it opened, then cancelled, or accepted with
// `path` typed as the name.
struct DialogSeen {
  QString folder;
  QString name;  // the name box's text
  QString title;
};
std::function<void(QFileDialog*)> See(DialogSeen& seen, const QString& choose = {}) {
  return [&seen, choose](QFileDialog* dialog) {
    seen.folder = dialog->directory().absolutePath();
    seen.title = dialog->windowTitle();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen.name = name ? name->text() : QString();
    if (choose.isEmpty()) {
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      return;
    }
    dialog->setDirectory(QFileInfo(choose).absolutePath());
    if (name) name->setText(QFileInfo(choose).fileName());
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

QString Q(const std::string& path) { return QString::fromStdString(path); }

// Offscreen, a window is not always made active again after a message box
// closes; its shortcuts (Undo) need it active, as it is for a user.
void Activate(WindowFixture& f) {
  f.window->activateWindow();
  (void)QTest::qWaitForWindowActive(f.window.get());
}

}  // namespace

class TestEditingAndSaving : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  // Keys, clicks and focus moves that change no cell leave the job
  // unchanged: the close box then asks nothing.
  void movingAroundThenCloseBoxAsksNothing() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    f.ClickCell(kColName, 1);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Right);
    f.Key(Qt::Key_F, Qt::AltModifier);
    QTest::mouseClick(f.searchBox(), Qt::LeftButton);
    f.ClickCell(kColE, 2);
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
    QVERIFY(f.window->close());
    QVERIFY(f.answerer.seen.empty());
  }

  // An import changes the job: the mark shows, the close box asks, and it
  // is one step of the history whose undo is back at the saved state.
  void importThenCloseBoxAsks() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    const std::string csv = f.dir.Write("more.pts", "A1,200.5,100.25,5,K1\r\nB2,201,101,6\r\n");
    f.prompts->openAnswers.push_back(FileChoice{csv, 1});
    f.FocusTable();
    f.action("importAction")->trigger();
    QCOMPARE(f.Cell(kColName, 1), std::string("A1"));
    QVERIFY(f.job().Modified);
    QVERIFY(f.window->isWindowModified());
    f.answerer.Queue(QMessageBox::Cancel);
    QVERIFY(!f.window->close());
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, kSaveQuestion);

    Activate(f);
    f.FocusTable();
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColName, 1), std::string("K1"));
    QCOMPARE(f.Cell(kColName, 3), std::string("K3"));
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColName, 2), std::string("B2"));
    QVERIFY(f.job().Modified);
    QVERIFY(f.window->isWindowModified());
  }

  // Typing then undoing back to the saved state clears the mark; redo sets it.
  void theMarkFollowsTheHistory() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    f.ClickCell(kColCode, 1);
    f.Type(QStringLiteral("X"));
    f.Key(Qt::Key_Down);
    QVERIFY(f.job().Modified);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColCode, 1), std::string("A"));
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(f.job().Modified);
    QVERIFY(f.window->isWindowModified());
  }

  // Alt with a letter never types; Escape puts back the cell's text.
  void altAndEscapeNeverCorruptACell() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    f.ClickCell(kColName, 1);
    f.Key(Qt::Key_F, Qt::AltModifier);
    QCOMPARE(f.Cell(kColName, 1), std::string("K1"));
    f.ClickCell(kColE, 1);
    f.Type(QStringLiteral("1"));
    QCOMPARE(f.Cell(kColE, 1), std::string("1"));
    f.Key(Qt::Key_Escape);
    QCOMPARE(f.Cell(kColE, 1), std::string("500095.25"));
    QVERIFY(f.grid()->Editor());
    QCOMPARE(f.grid()->Editor()->text(), QStringLiteral("500095.25"));
    QVERIFY(!f.job().Modified);
    // Escape is no step of the history: nothing to undo.
    QVERIFY(!f.window->UndoStack()->canUndo());
    f.Key(Qt::Key_Down);
    QCOMPARE(f.Cell(kColE, 1), std::string("500095.25"));
    QVERIFY(!f.job().Modified);
  }

  void ctrlFGoesToTheFindBox() {
    WindowFixture f;
    f.ClickCell(kColName, 2);
    f.Key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.searchBox()));
    QVERIFY(!f.job().Modified);
  }

  void copyOfABlockGivesTabSeparatedRows() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    f.ClickCell(kColName, 1);
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("K1\t100.5\nK2\t101.5\n"));
    QVERIFY(!f.job().Modified);
  }

  // Two spreadsheet rows fill cells from the current cell: one undo step,
  // a refused value named once, and no tab in any cell or saved line.
  void pasteOfABlockFillsCells() {
    WindowFixture f;
    const std::string path = f.dir.Write("job.BDT", ThreePoints());
    f.OpenFile(path);
    f.ClickCell(kColName, 1);
    QApplication::clipboard()->setText(QStringLiteral("Q1\t300.50\r\nQ2\tabc\r\n"));
    f.answerer.Queue(QMessageBox::Ok);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColName, 1), std::string("Q1"));
    QCOMPARE(f.Cell(kColN, 1), std::string("300.5"));
    QCOMPARE(f.Cell(kColName, 2), std::string("Q2"));
    QCOMPARE(f.Cell(kColN, 2), std::string("101.5"));
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QVERIFY2(f.answerer.seen[0].text.contains(QStringLiteral("第 2 行 N")), qPrintable(f.answerer.seen[0].text));
    QVERIFY(f.job().Modified);

    Activate(f);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColName, 1), std::string("K1"));
    QCOMPARE(f.Cell(kColName, 2), std::string("K2"));
    QCOMPARE(f.Cell(kColN, 1), std::string("100.5"));
    QVERIFY(!f.job().Modified);
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    f.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!f.job().Modified);
    const std::vector<std::string> lines = ReadLineFile(path);
    QCOMPARE(lines.size(), std::size_t{3});
    for (const std::string& line : lines) {
      QVERIFY2(line.find_first_of("\t\r\n") == std::string::npos, line.c_str());
    }
    QVERIFY(lines[0].find("Q1") != std::string::npos);
  }

  // Text of several cells dropped into the cell editor keeps no tab or
  // line break in the cell.
  void droppedBlockKeepsNoTabInACell() {
    WindowFixture f;
    f.ClickCell(kColCode, 1);
    QLineEdit* editor = f.grid()->Editor();
    QVERIFY(editor);
    QMimeData data;
    data.setText(QStringLiteral("C\t300\r\nD"));
    const QPointF at = editor->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
    QVERIFY(!f.Cell(kColCode, 1).empty());
    QVERIFY2(f.Cell(kColCode, 1).find_first_of("\t\r\n") == std::string::npos, f.Cell(kColCode, 1).c_str());
  }

  void deleteTakesEverySelectedRowAfterOneQuestion() {
    WindowFixture f;
    f.OpenFile(f.dir.Write("job.BDT", ThreePoints()));
    f.ClickCell(kColName, 1);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.answerer.Queue(QMessageBox::Yes);
    f.Key(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("确定要删除选中的 3 条记录吗?"));
    for (int row = 1; row <= 3; ++row) QCOMPARE(f.Cell(kColName, row), std::string());
    QVERIFY(f.job().Modified);
    QCOMPARE(f.grid()->selectionModel()->selectedIndexes().size(), 1);
    // One step of the history brings them all back.
    Activate(f);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Cell(kColName, 1), std::string("K1"));
    QCOMPARE(f.Cell(kColName, 3), std::string("K3"));
    // One row: the question as ever.
    f.answerer.Reset();
    f.ClickCell(kColName, 2);
    f.answerer.Queue(QMessageBox::Yes);
    f.Key(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("确定要删除该记录吗?"));
    QCOMPARE(f.Cell(kColName, 1), std::string("K1"));
    QCOMPARE(f.Cell(kColName, 2), std::string());
  }

  // Yes to the save question: Save As proposes the job's own file, and its
  // Save (with the replace question) writes it in place.
  void saveQuestionYesSavesInPlace() {
    WindowFixture f;
    const std::string path = f.dir.Write("small.BDT", ThreePoints());
    f.OpenFile(path);
    f.window->SetPrompts(nullptr);
    f.ClickCell(kColCode, 1);
    f.Type(QStringLiteral("Z"));
    DialogSeen save, open;
    int dialogs = 0;
    f.answerer.onFileDialog = [&](QFileDialog* dialog) {
      if (dialogs++ == 0) {
        save.folder = dialog->directory().absolutePath();
        save.name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        f.answerer.Queue(QMessageBox::Yes);  // replace the file
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return;
      }
      See(open)(dialog);
    };
    f.answerer.Queue(QMessageBox::Yes);  // save the changes
    f.Key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(save.folder, QFileInfo(Q(path)).absolutePath());
    QCOMPARE(save.name, QStringLiteral("small.BDT"));
    QCOMPARE(ReadLineFile(path).size(), std::size_t{3});
    QVERIFY(ReadLineFile(path)[0].find("Z") != std::string::npos);
    QVERIFY(QDir(Q(f.dir.Path())).entryList(QDir::Files).filter(QStringLiteral(".BDT")).size() == 1);
    QVERIFY(!f.job().Modified);
    QCOMPARE(open.folder, QFileInfo(Q(path)).absolutePath());
  }

  // The dialogs open in the job's folder, else the folder last chosen (also
  // after a new start), and Export proposes the job's name.
  void fileDialogsOpenWhereTheUserWorks() {
    TempDir places;
    const std::string jobs = places.File("jobs");
    const std::string other = places.File("other");
    QDir().mkpath(Q(jobs));
    QDir().mkpath(Q(other));
    const std::string job = jobs + "/site.BDT";
    {
      QFile file(Q(job));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray::fromStdString(ThreePoints()));
    }
    const std::string csv = other + "/more.pts";
    {
      QFile file(Q(csv));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("A1,200.5,100.25,5,K1\r\n");
    }
    WindowFixture f;
    f.window->SetPrompts(nullptr);
    DialogSeen seen;
    f.answerer.onFileDialog = See(seen, Q(job));
    f.action("openJobAction")->trigger();
    QCOMPARE(f.job().JobFileName, job);

    f.answerer.onFileDialog = See(seen);
    f.action("exportAction")->trigger();
    QCOMPARE(seen.folder, Q(jobs));
    QCOMPARE(seen.name, QStringLiteral("site.pts"));
    f.action("importAction")->trigger();
    QCOMPARE(seen.folder, Q(jobs));
    QCOMPARE(seen.name, QString());

    // Import from another folder: the job is untitled afterwards, so the
    // next dialog opens in the folder chosen last.
    f.answerer.onFileDialog = See(seen, Q(csv));
    f.action("importAction")->trigger();
    QVERIFY(f.job().Untitled);
    f.answerer.onFileDialog = See(seen);
    f.action("saveJobAsAction")->trigger();
    QCOMPARE(seen.folder, Q(other));
    f.job().Modified = false;

    // Remembered in the window's own state file across starts.
    auto next = std::make_unique<MainWindow>(StartOptions{false, {}});
    next->show();
    DialogSeen again;
    f.answerer.onFileDialog = See(again);
    next->findChild<QAction*>(QStringLiteral("openJobAction"))->trigger();
    QCOMPARE(again.folder, Q(other));
    next->CurrentJob().Modified = false;
  }

  // A job opens at row 1, column 0 with the view at the top: from the
  // command line and from the menu.
  void aJobOpensAtItsTop() {
    TempDir dir;
    const std::string path = dir.Write("big.BDT", NumberedPointFile(1500));
    WindowFixture f({Q(path)});
    QCOMPARE(f.job().Table.currentRow, 1);
    QCOMPARE(f.grid()->CurrentRow(), 1);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.grid()->verticalScrollBar()->value(), 0);
    f.ClickCell(kColE, 1350);
    QVERIFY(f.grid()->verticalScrollBar()->value() > 0);
    f.OpenFile(path);
    QCOMPARE(f.grid()->CurrentRow(), 1);
    QCOMPARE(f.grid()->CurrentCol(), 0);
    QCOMPARE(f.grid()->verticalScrollBar()->value(), 0);
    QVERIFY(f.answerer.seen.empty());
  }
};

QTEST_MAIN(TestEditingAndSaving)
#include "test_editing_and_saving.moc"
