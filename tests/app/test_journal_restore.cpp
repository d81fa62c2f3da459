// The receive journal in the desktop program: the offer at start to restore
// a receive that was never saved (restore, later, discard with its second
// question), and the journal deleted once the received job is saved or the
// user answers No to saving it.
#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>

#include "app/journal_restore.h"
#include "app/settings_location.h"
#include "app/transfer_dialog.h"
#include "base/point_record_line.h"
#include "document/receive_journal.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

namespace fs = std::filesystem;

std::string Coded(const std::string& name, const std::string& n) {
  return LineToPointRecord(BuildPointRecordLine(name, "K", n, "2", "3"));
}

// A fixture whose state folder is its own.
struct JournalWindow : WindowFixture {
  JournalWindow() {
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.Path()));
    folder = ReceiveJournalFolder();
  }
  ~JournalWindow() { qunsetenv("XDG_STATE_HOME"); }

  // A receive of these records that was never saved.
  std::string LeaveJournal(const std::vector<std::pair<std::uint8_t, std::string>>& records) {
    ReceiveJournal journal(folder);
    for (const auto& [kind, bytes] : records) {
      journal.Append(kind, bytes);
      journal.MarkAcknowledged();
    }
    return journal.Path();
  }
  std::size_t Journals() const {
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  TempDir state;
  std::string folder;
};

}  // namespace

class JournalRestoreTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingLeftBehindAsksNothing() {
    JournalWindow f;
    OfferJournalRestore(*f.window);
    QCOMPARE(f.answerer.seen.size(), std::size_t{0});
  }

  void restoreOpensThePointsAsAnUntitledChangedJob() {
    JournalWindow f;
    f.LeaveJournal({{0xAA, Coded("P1", "100")}, {0xAA, Coded("P2", "200")}});
    f.answerer.Queue(QMessageBox::Yes);  // 恢复
    OfferJournalRestore(*f.window);
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    const QString text = f.answerer.seen[0].text;
    QCOMPARE(f.answerer.seen[0].title, QStringLiteral("提示"));
    QVERIFY2(text.contains(QStringLiteral("2 条记录")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("接收")), qPrintable(text));
    Job& job = f.job();
    QCOMPARE(job.JobLines.size(), std::size_t{2});
    QVERIFY(job.PointMode);
    QVERIFY(job.Untitled);
    QVERIFY(job.Modified);
    QCOMPARE(f.grid()->model()->index(1, kColName).data().toString(), QStringLiteral("P2"));
    QCOMPARE(f.window->PanelText(1), QStringLiteral("总数:2"));
    // Held by this window now: offered to no other program.
    QVERIFY(FindUnfinishedJournals(f.folder).empty());
    QCOMPARE(f.Journals(), std::size_t{1});

    // Saved: the journal is gone.
    f.prompts->saveAnswers.push_back(FileChoice{f.dir.File("DAY.BDT"), 1});
    f.action("saveJobAction")->trigger();
    QVERIFY(fs::exists(f.dir.File("DAY.BDT")));
    QCOMPARE(f.Journals(), std::size_t{0});
  }

  void restoreOpensMeasurementsWithTheirRawData() {
    JournalWindow f;
    std::string inst(42, '\0');
    inst[0] = static_cast<char>(0x81);
    f.LeaveJournal({{0xA8, inst}});
    f.answerer.Queue(QMessageBox::Yes);  // 恢复
    OfferJournalRestore(*f.window);
    Job& job = f.job();
    QVERIFY(!job.PointMode);
    QVERIFY(job.HasRawData);
    QCOMPARE(job.RawStream, inst);
    QVERIFY(f.listing()->isVisible());
    QCOMPARE(Caption(*f.window), QStringLiteral("Job1--全站仪测量数据文件"));
  }

  void laterKeepsTheJournalForTheNextStart() {
    JournalWindow f;
    f.LeaveJournal({{0xAA, Coded("P1", "100")}});
    f.answerer.Queue(QMessageBox::No);  // 以后
    OfferJournalRestore(*f.window);
    QVERIFY(f.job().JobLines.empty());
    QVERIFY(!f.job().Modified);
    QCOMPARE(FindUnfinishedJournals(f.folder).size(), std::size_t{1});
  }

  void discardAsksOnceMoreThenDeletes() {
    JournalWindow f;
    f.LeaveJournal({{0xAA, Coded("P1", "100")}});
    // No to the second question keeps it.
    f.answerer.Queue(QMessageBox::Discard);  // 放弃
    f.answerer.Queue(QMessageBox::No);
    OfferJournalRestore(*f.window);
    QCOMPARE(f.answerer.seen.size(), std::size_t{2});
    QVERIFY(f.answerer.seen[1].text.contains(QStringLiteral("1 条记录")));
    QCOMPARE(f.answerer.seen[1].title, QStringLiteral("确认"));
    QCOMPARE(FindUnfinishedJournals(f.folder).size(), std::size_t{1});

    f.answerer.Queue(QMessageBox::Discard);
    f.answerer.Queue(QMessageBox::Yes);
    OfferJournalRestore(*f.window);
    QCOMPARE(f.Journals(), std::size_t{0});
    QVERIFY(f.job().JobLines.empty());
  }

  // A receive from the menu writes its journal; No to saving deletes it.
  void receiveThenNoToSavingDeletesTheJournal() {
    JournalWindow f;
    InstrumentSim sim;
    f.dir.Write("Commpara", "[ComPort1]\r\nPort=" + sim.PortPath() + "\r\nBaudRate=9600\r\n");
    SetAppSettingsDirs(SettingsDirs{f.dir.Path(), f.dir.Path()});
    sim.PlayRecords({{0xAA, Coded("P1", "100")}, {0xA2, std::string("P7      K1      90.1234 45.3020 1.500  ")}});
    // The answerer closes the settings dialog: the stored port stays.
    f.action("receiveAction")->trigger();
    QVERIFY(sim.Wait(10000));
    QVERIFY2(sim.Completed(), sim.Failure().c_str());
    QVERIFY(f.job().JobLines.size() >= 2);  // the point line, then the observation's
    QVERIFY(f.job().Modified);
    QCOMPARE(f.Journals(), std::size_t{1});
    // Still in use by this window.
    QVERIFY(FindUnfinishedJournals(f.folder).empty());

    f.answerer.Queue(QMessageBox::No);
    f.action("newJobAction")->trigger();
    QCOMPARE(f.Journals(), std::size_t{0});
    SetAppSettingsDirs(std::nullopt);
  }
};

QTEST_MAIN(JournalRestoreTest)
#include "test_journal_restore.moc"
