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
#include "base/line_file.h"
#include "rawdata/raw_listing.h"
#include "rawdata/tsm_file.h"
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

// A raw-data file: an INST block, a UNIT block that sets feet and gon,
// then `stations` stations with two observations each.
std::string RawFile(int stations) {
  std::string inst(kRawBlockSize, '\0');
  inst[0] = static_cast<char>(RawBlockKind::Inst);
  inst.replace(1, 4, "T100");
  std::string unit(kRawBlockSize, '\0');
  unit[0] = static_cast<char>(RawBlockKind::Unit);
  unit[1] = 1;
  unit[2] = 1;
  return inst + unit + RawStations(stations);
}

// Notes the progress dialog's texts as it shows them; presses its Cancel
// button once a text holds `cancelAt` (never when it is empty).
struct ProgressWatcher {
  explicit ProgressWatcher(QString cancelAtText) : cancelAt(std::move(cancelAtText)) {
    WindowProgress::SetDialogWatcher([this](QProgressDialog& dialog) {
      QLabel* label = dialog.findChild<QLabel*>();
      if (!label) return;
      texts << label->text();
      const bool past = !skipFirst || texts.size() > 1;
      if (!cancelAt.isEmpty() && label->text().contains(cancelAt) && !pressed && past) {
        pressed = true;
        if (QPushButton* cancel = dialog.findChild<QPushButton*>())
          QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
  }
  ~ProgressWatcher() { WindowProgress::SetDialogWatcher({}); }
  QString cancelAt;
  // Leaves the first text (the work's start) alone.
  bool skipFirst = false;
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

  // A long raw-data file opens with its decoding and then its listing
  // shown as progress, and the listing shows every decoded line.
  void openingLongRawDataShowsProgressAndItsListing() {
    WindowFixture f;
    const std::string bytes = RawFile(1500);
    f.dir.Write("big.TSM", bytes);
    RawDecoderSettings settings;
    std::vector<std::string> expected;
    QVERIFY(DecodeTsmBytes(bytes, settings, expected));
    QVERIFY(expected.size() > 4000);
    ProgressWatcher watcher({});
    f.OpenFile(f.dir.File("big.TSM"));
    QCOMPARE(f.job().JobLines, expected);
    QCOMPARE(f.job().RawStream, bytes);
    QCOMPARE(f.job().RawSettings.distanceUnit, 1);
    QVERIFY(f.listing()->isVisible());
    QStringList shown;
    for (const std::string& line : expected) shown << FromGbk(line);
    QCOMPARE(f.listing()->toPlainText(), shown.join(QLatin1Char('\n')));
    QCOMPARE(f.window->SimpleStatusText(), QStringLiteral("共 %1 行").arg(expected.size()));
    // Both steps, each with what is done and what is left.
    const QString blocks = QStringLiteral("记录 4502 / 4502，还剩 0");
    const QString lines = QStringLiteral("行 %1 / %1，还剩 0").arg(expected.size());
    QVERIFY2(std::any_of(watcher.texts.begin(), watcher.texts.end(),
                         [&](const QString& t) { return t.contains(blocks); }),
             qPrintable(watcher.texts.join('\n')));
    QVERIFY2(std::any_of(watcher.texts.begin(), watcher.texts.end(),
                         [&](const QString& t) { return t.contains(lines); }),
             qPrintable(watcher.texts.join('\n')));
    QCOMPARE(f.answerer.unexpected, 0);
    // The listing still answers its keys.
    f.listing()->setFocus();
    QTest::keyClick(f.listing(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.listing()->textCursor().blockNumber(), static_cast<int>(expected.size()) - 1);
  }

  // Cancelled while the file is decoded or while its listing is laid out,
  // Open leaves the job and what the window shows as they were.
  void cancelledOpenLeavesTheJobAsItWas_data() {
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<bool>("pointJobBefore");
    QTest::newRow("decoding, listing before") << QStringLiteral("记录 512 /") << false;
    QTest::newRow("listing, listing before") << QStringLiteral("行 2000 /") << false;
    QTest::newRow("listing, point job before") << QStringLiteral("行 2000 /") << true;
  }
  void cancelledOpenLeavesTheJobAsItWas() {
    QFETCH(QString, cancelAt);
    QFETCH(bool, pointJobBefore);
    WindowFixture f;
    f.dir.Write("big.TSM", RawFile(1500));
    if (pointJobBefore) {
      f.dir.Write("before.BDT", PointFileBytes({{"P1", "C", "1.000", "2.000", "3.000"}}));
      f.OpenFile(f.dir.File("before.BDT"));
    } else {
      f.dir.Write("before.txt", "first line\r\nsecond line\r\n");
      f.OpenFile(f.dir.File("before.txt"));
    }
    const std::vector<std::string> lines = f.job().JobLines;
    const std::string file = f.job().JobFileName;
    const QString caption = Caption(*f.window);
    const QString listing = f.listing()->toPlainText();
    const QString status = f.window->SimpleStatusText();
    ProgressWatcher watcher(cancelAt);
    f.OpenFile(f.dir.File("big.TSM"));
    QVERIFY(watcher.pressed);
    QCOMPARE(f.answerer.unexpected, 0);
    QVERIFY(f.answerer.seen.empty());
    QCOMPARE(f.job().JobLines, lines);
    QCOMPARE(f.job().JobFileName, file);
    QCOMPARE(Caption(*f.window), caption);
    QCOMPARE(f.job().PointViewShown, pointJobBefore);
    QCOMPARE(f.job().HasRawData, false);
    QVERIFY(f.job().RawStream.empty());
    // The UNIT block was decoded, but the settings are the ones from before.
    QCOMPARE(f.job().RawSettings.distanceUnit, 0);
    QCOMPARE(f.job().RawSettings.angleUnit, 0);
    QVERIFY(!f.job().Modified);
    QVERIFY(!f.window->isWindowModified());
    if (pointJobBefore) {
      QCOMPARE(f.Cell(kColName, 1), std::string("P1"));
      QVERIFY(f.grid()->isVisible());
    } else {
      QCOMPARE(f.listing()->toPlainText(), listing);
      QCOMPARE(f.window->SimpleStatusText(), status);
    }
    const auto* dialog = f.window->findChild<QProgressDialog*>();
    QVERIFY(!dialog || !dialog->isVisible());
  }

  // Saving a long job shows progress; cancelled, the file on disk and the
  // job are as they were and no temporary file is left.
  void cancelledSaveLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("saveAs");  // empty: Save in place
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("cancelAt");
    QTest::newRow("save raw data") << QString() << 1 << QStringLiteral("记录 ");
    QTest::newRow("save as raw data") << QStringLiteral("copy.TSM") << 1 << QStringLiteral("记录 ");
    QTest::newRow("save as listing text") << QStringLiteral("copy.txt") << 2 << QStringLiteral("行 ");
  }
  void cancelledSaveLeavesTheFileAsItWas() {
    QFETCH(QString, saveAs);
    QFETCH(int, entry);
    QFETCH(QString, cancelAt);
    WindowFixture f;
    // Big enough for several steps of the raw stream's writing.
    const std::string bytes = RawFile(15000);
    f.dir.Write("big.TSM", bytes);
    f.OpenFile(f.dir.File("big.TSM"));
    QVERIFY(f.job().HasRawData);
    // The file on disk is no longer what the job holds.
    f.dir.Write("big.TSM", "old");
    if (!saveAs.isEmpty()) f.dir.Write(saveAs.toStdString(), "old");
    const std::string target = saveAs.isEmpty() ? f.dir.File("big.TSM") : f.dir.File(saveAs.toStdString());
    const QStringList before = QDir(QString::fromStdString(f.dir.Path())).entryList(QDir::Files | QDir::Hidden);
    const QString caption = Caption(*f.window);
    // Cancelled at the first step past the start.
    ProgressWatcher watcher(cancelAt);
    watcher.skipFirst = true;
    if (saveAs.isEmpty()) {
      f.action("saveJobAction")->trigger();
    } else {
      f.prompts->saveAnswers.push_back(FileChoice{target, entry});
      f.action("saveJobAsAction")->trigger();
    }
    QVERIFY2(watcher.pressed, qPrintable(watcher.texts.join('\n')));
    QCOMPARE(f.answerer.unexpected, 0);
    QCOMPARE(TempDir::Read(target), std::string("old"));
    QCOMPARE(QDir(QString::fromStdString(f.dir.Path())).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(f.job().JobFileName, f.dir.File("big.TSM"));
    QCOMPARE(Caption(*f.window), caption);
    QCOMPARE(f.job().RawStream, bytes);

    // Not cancelled, the same save writes the job's bytes.
    ProgressWatcher done({});
    if (saveAs.isEmpty()) {
      f.action("saveJobAction")->trigger();
    } else {
      f.prompts->saveAnswers.push_back(FileChoice{target, entry});
      f.action("saveJobAsAction")->trigger();
    }
    QVERIFY(!done.texts.isEmpty());
    if (entry == 1) {
      QVERIFY(TempDir::Read(target) == bytes);
    } else {
      QVERIFY(TempDir::Read(target) == JoinLinesCrLf(f.job().JobLines));
    }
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
