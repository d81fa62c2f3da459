// Long work in the window: the progress dialog says what is done and what
// is left, and its Cancel button stops the work leaving files and job as
// they were. The progress shows at once and lets events run at every step
// here, so that a small job is enough.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/printing.h"
#include "app/work_progress.h"
#include "base/progress.h"
#include "document/export_command.h"
#include "rawdata/raw_listing.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// A raw stream of `stations` stations, each with two observations.
std::string RawStations(int stations) {
  std::string stream;
  for (int i = 0; i < stations; ++i) {
    for (RawBlockKind kind : {RawBlockKind::Stn, RawBlockKind::Dist, RawBlockKind::Dist}) {
      std::string block(kRawBlockSize, '\0');
      block[0] = static_cast<char>(kind);
      const std::string name = "S" + std::to_string(i);
      block.replace(1, name.size(), name);
      block[41] = static_cast<char>(i % 7);
      stream += block;
    }
  }
  return stream;
}

// Notes the progress dialog's texts as it shows them; presses its Cancel
// button once a text holds `cancelAt` (never when it is empty).
struct ProgressWatcher {
  explicit ProgressWatcher(QString cancelAtText) : cancelAt(std::move(cancelAtText)) {
    WindowProgress::SetDialogWatcher([this](QProgressDialog& dialog) {
      QLabel* label = dialog.findChild<QLabel*>();
      if (!label) return;
      texts << label->text();
      if (!cancelAt.isEmpty() && label->text().contains(cancelAt) && !pressed) {
        pressed = true;
        if (QPushButton* cancel = dialog.findChild<QPushButton*>())
          QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
  }
  ~ProgressWatcher() { WindowProgress::SetDialogWatcher({}); }
  QString cancelAt;
  bool pressed = false;
  QStringList texts;
};

}  // namespace

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { WindowProgress::SetTimings(0, 0); }

  void polarExportShowsProgressAndWritesTheSameBytes() {
    WindowFixture f;
    Job& j = f.job();
    j.PointMode = false;
    j.HasRawData = true;
    j.RawStream = RawStations(300);
    j.JobLines = {"listing"};
    f.window->ShowMeasurementView();
    ExportPolarListFile(j, f.dir.File("expected.dat"));
    f.prompts->saveAnswers.push_back(FileChoice{f.dir.File("polar.dat"), 1});
    ProgressWatcher watcher({});
    f.action("exportAction")->trigger();
    const std::string got = TempDir::Read(f.dir.File("polar.dat"));
    const std::string expected = TempDir::Read(f.dir.File("expected.dat"));
    QVERIFY2(got == expected, (std::to_string(got.size()) + " vs " + std::to_string(expected.size()) +
                               "\n" + got.substr(0, 300) + "\n--\n" + expected.substr(0, 300)).c_str());
    QVERIFY(!watcher.texts.isEmpty());
    // The records gone through, each station's lines written as they are
    // made: what is done, of how many, and what is left, up to the end.
    QVERIFY2(watcher.texts.first().contains(QStringLiteral("记录")), qPrintable(watcher.texts.first()));
    QVERIFY2(watcher.texts.first().contains(QStringLiteral("/ 900，还剩")), qPrintable(watcher.texts.first()));
    QVERIFY2(watcher.texts.last().contains(QStringLiteral("900 / 900")), qPrintable(watcher.texts.last()));
    // The dialog is gone afterwards.
    const auto* dialog = f.window->findChild<QProgressDialog*>();
    QVERIFY(!dialog || !dialog->isVisible());
  }

  void cancelledPolarExportLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<bool>("fileBefore");
    // The list is written while it is made: a cancel at any record leaves
    // a temporary file that must go.
    QTest::newRow("early, old file") << QStringLiteral("记录 6") << true;
    QTest::newRow("late, old file") << QStringLiteral("记录 897") << true;
    QTest::newRow("late, no file") << QStringLiteral("记录 897") << false;
  }
  void cancelledPolarExportLeavesTheFileAsItWas() {
    QFETCH(QString, cancelAt);
    QFETCH(bool, fileBefore);
    WindowFixture f;
    Job& j = f.job();
    j.PointMode = false;
    j.HasRawData = true;
    j.RawStream = RawStations(300);
    j.JobLines = {"listing"};
    f.window->ShowMeasurementView();
    const std::string path = f.dir.File("polar.dat");
    if (fileBefore) f.dir.Write("polar.dat", "old\r\n");
    const QStringList before = QDir(QString::fromStdString(f.dir.Path())).entryList(QDir::Files);
    f.prompts->saveAnswers.push_back(FileChoice{f.dir.File("polar.dat"), 1});
    ProgressWatcher watcher(cancelAt);
    f.action("exportAction")->trigger();
    QVERIFY(watcher.pressed);
    // No message about it, no temporary file left, the old file untouched.
    QCOMPARE(QDir(QString::fromStdString(f.dir.Path())).entryList(QDir::Files), before);
    if (fileBefore) QCOMPARE(TempDir::Read(path), std::string("old\r\n"));
    QCOMPARE(j.JobLines, std::vector<std::string>{"listing"});
    QVERIFY(!j.Modified);
  }

  void printingCountsPagesAndCancels() {
    WindowFixture f;
    Job job;
    for (int i = 1; i <= 400; ++i)
      job.JobLines.push_back("P" + std::to_string(i));
    job.PointMode = false;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(f.dir.File("out.pdf")));
    ProgressWatcher watcher(QStringLiteral("页 3 /"));
    f.window->RunCommand([&] {
      PrintJob(job, printer, [](QPrinter&) { return true; }, f.window->WorkProgress());
    });
    QVERIFY(watcher.pressed);
    QVERIFY2(watcher.texts.first().contains(QStringLiteral("页")), qPrintable(watcher.texts.first()));
  }

  // Status bar panels are as wide as their texts.
  void statusPanelShowsItsWholeText() {
    WindowFixture f;
    f.job().Panels[1] = "点号总数:15999";
    f.job().Panels[0] = "当前文件：/一个/很长的/文件夹/名字/里面的/工作文件/Job1.BDT";
    f.window->ShowJob();
    for (int i : {0, 1}) {
      auto* panel = f.control<QLabel>(i ? "statusPanel1" : "statusPanel0");
      QCOMPARE(panel->text(), QString::fromStdString(f.job().Panels[i]));
      QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
               qPrintable(panel->text()));
    }
  }

  // The listing goes to its start and end with Ctrl+Home and Ctrl+End and
  // counts its lines in the status bar.
  void listingKeysAndLineCount() {
    WindowFixture f;
    Job& j = f.job();
    j.PointMode = false;
    for (int i = 0; i < 500; ++i) j.JobLines.push_back("line " + std::to_string(i));
    f.window->ShowMeasurementView();
    QCOMPARE(f.window->SimpleStatusText(), QStringLiteral("共 500 行"));
    f.listing()->setFocus();
    QTest::keyClick(f.listing(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.listing()->textCursor().blockNumber(), 499);
    QVERIFY(f.listing()->verticalScrollBar()->value() > 0);
    QTest::keyClick(f.listing(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.listing()->textCursor().blockNumber(), 0);
    QCOMPARE(f.listing()->verticalScrollBar()->value(), 0);
  }
};

QTEST_MAIN(LongWorkTest)
#include "test_long_work.moc"
