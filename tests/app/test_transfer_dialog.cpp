// Receive and Send through the real transfer and settings dialogs, against
// the simulated instrument on a pseudo-terminal. The port comes from the
// settings file in the program's directory (a folder of the test's own);
// the settings dialog is answered by the test like a user would. The
// dialog's waits pass at once (its clock jumps over them), so the tests do
// not sit out the 2-second waits after each transfer.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>

#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "app/transfer_dialog.h"
#include "base/point_record_line.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

using namespace ostrel;
using ostrel::test::Control;

namespace {

// The main window's point table and measurement listing.
PointGridView* Table(MainWindow& window) { return Control<PointGridView>(window, "pointTable"); }
QPlainTextEdit* Listing(MainWindow& window) {
  return Control<QPlainTextEdit>(window, "listingView");
}

std::string Coded(const std::string& name, const std::string& n, const std::string& e,
                  const std::string& z) {
  return LineToPointRecord(BuildPointRecordLine(name, "K1", n, e, z));
}

// Real time, plus every sleep the dialog asked for, which it does not sleep.
class QuickClock : public TransferClock {
 public:
  QuickClock() { started_.start(); }
  std::int64_t NowMs() override { return started_.elapsed() + slept_; }
  void Sleep(int ms) override { slept_ += ms; }

 private:
  QElapsedTimer started_;
  std::int64_t slept_ = 0;
};

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// Plays the user at the dialogs: confirms the settings dialog, answers the
// port warning, and watches the transfer dialog each time it lets events run.
class User : public QObject {
 public:
  User() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &User::Look);
    timer_.start();
  }

  // What the user saw.
  QString settingsTitle, settingsGroup, settingsBaud;
  int settingsPorts = -1;
  QString warningText, warningTitle;
  QString transferTitle, label1, label2, button1;
  Qt::WindowFlags transferFlags;
  QStringList countsSeen;
  QString waitingText;  // the last hint seen while a receive waited
  QString portText;       // the port and rate under the status text
  QString checklistText;  // what to check, once the line was quiet
  int waits = 0;

  // The save question before a receive: No (give the changes up).
  bool answerNo = false;
  // In the settings dialog, the next baud rate down the list before OK.
  bool nextBaud = false;

  // Presses cancel: while waiting after `waitsBeforeCancel` waits, or at the
  // first point where a step lets events run.
  int waitsBeforeCancel = -1;
  bool cancelInStep = false;
  bool cancelled = false;
  // Called each time the dialog waits, with the number of waits so far.
  std::function<void(int)> onWait;
  // The dialog's time when it last let events run.
  TransferClock* clock = nullptr;
  std::int64_t lastEventsMs = -1;

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* settings = qobject_cast<SerialSettingsDialog*>(modal)) {
      settingsTitle = settings->windowTitle();
      settingsGroup = Control<QGroupBox>(*settings, "settingsGroup")->title();
      settingsBaud = Control<QComboBox>(*settings, "baudBox")->currentText();
      settingsPorts = Control<QComboBox>(*settings, "portBox")->count();
      if (auto* transfer = qobject_cast<TransferDialog*>(settings->parentWidget())) Watch(transfer);
      if (nextBaud) {
        auto* baud = Control<QComboBox>(*settings, "baudBox");
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down);
      }
      QTest::mouseClick(Control<QPushButton>(*settings, "okButton"), Qt::LeftButton);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (answerNo && box->button(QMessageBox::No) != nullptr) {
        box->button(QMessageBox::No)->click();
        return;
      }
      warningText = box->text();
      warningTitle = box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    }
  }

  void Watch(TransferDialog* transfer) {
    transferTitle = transfer->windowTitle();
    transferFlags = transfer->windowFlags();
    auto* status = Control<QLabel>(*transfer, "statusLabel");
    auto* waiting = Control<QLabel>(*transfer, "waitingLabel");
    auto* count = Control<QLabel>(*transfer, "recordCountLabel");
    auto* cancel = Control<QPushButton>(*transfer, "cancelButton");
    auto* port = Control<QLabel>(*transfer, "portLabel");
    auto* checklist = Control<QLabel>(*transfer, "checklistLabel");
    label2 = Control<QLabel>(*transfer, "recordCountCaption")->text();
    button1 = cancel->text();
    connect(transfer, &TransferDialog::EventsLetRun, this, [=, this](bool inStep) {
      if (clock != nullptr) lastEventsMs = clock->NowMs();
      label1 = status->text();
      if (waiting->isVisible()) waitingText = waiting->text();
      if (port->isVisible()) portText = port->text();
      if (checklist->isVisible()) checklistText = checklist->text();
      if (countsSeen.isEmpty() || countsSeen.last() != count->text()) countsSeen << count->text();
      if (!inStep && onWait)
        onWait(++waits);
      else if (!inStep)
        ++waits;
      const bool press = !cancelled && ((cancelInStep && inStep) ||
                                        (waitsBeforeCancel >= 0 && waits > waitsBeforeCancel));
      if (press) {
        cancelled = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
  }

  QTimer timer_;
};

// A pseudo-terminal whose far end the test reads itself.
struct QuietLine {
  QuietLine() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
    slave = open(path.c_str(), O_RDWR | O_NOCTTY);  // keeps the line up
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~QuietLine() {
    close(slave);
    close(master);
  }
  std::string Received() const {
    std::string bytes;
    char buffer[256];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  int master = -1;
  int slave = -1;
  std::string path;
};

}  // namespace

class TransferDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempDir> program_;
  std::unique_ptr<test::TempDir> work_;
  QuickClock clock_;

  void UsePort(const std::string& path) {
    program_->Write("Commpara", "[ComPort1]\r\nPort=" + path + "\r\nBaudRate=9600\r\n");
  }

 private slots:
  void init() {
    program_ = std::make_unique<test::TempDir>();
    work_ = std::make_unique<test::TempDir>();
    SetAppSettingsDirs(SettingsDirs{work_->Path(), program_->Path()});
    SetTransferClock(&clock_);
    SetWindowStateFile(QString::fromStdString(work_->File("window.ini")));
  }
  void cleanupTestCase() { SetTransferClock(nullptr); }

  void receivePoints() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    sim.PlayRecords({{0xAA, Coded("P1", "100", "200.5", "-1.5")},
                     {0xAA, Coded("P2", "101", "201", "2")},
                     {0xAA, Coded("P3", "102", "202", "3")}});
    User user;
    user.clock = &clock_;
    MainWindow window(StartOptions{false, {}});
    window.show();
    Control<QAction>(window, "receiveAction")->trigger();
    const Job& job = window.CurrentJob();
    QVERIFY(sim.Wait(10000));
    QVERIFY2(sim.Completed(), sim.Failure().c_str());
    // The end text stayed up for the full wait on the dialog's clock.
    QVERIFY(clock_.NowMs() - user.lastEventsMs >= kDisplayWaitMs);

    QCOMPARE(user.settingsTitle, QStringLiteral("通讯设置"));
    QCOMPARE(user.settingsGroup, QStringLiteral("设  置"));
    QCOMPARE(user.settingsBaud, QStringLiteral("9600"));
    QCOMPARE(user.transferTitle, QStringLiteral("数据传输"));
    QVERIFY(user.transferFlags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!user.transferFlags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!user.transferFlags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(user.label2, QStringLiteral("已传输记录数"));
    QCOMPARE(user.button1, QStringLiteral("取 消"));
    QCOMPARE(user.label1, QStringLiteral("数据转输终止!"));
    // The count moved record by record while the dialog ran.
    QCOMPARE(user.countsSeen, (QStringList{"0", "1", "2", "3"}));

    QCOMPARE(job.JobLines.size(), std::size_t{3});
    QCOMPARE(QString::fromStdString(RecordLineName(job.JobLines[0])), QStringLiteral("P1"));
    QCOMPARE(QString::fromStdString(RecordLineE(job.JobLines[2])), QStringLiteral("202.000"));
    QVERIFY(job.PointMode);
    QVERIFY(Table(window)->isVisible());
    QCOMPARE(test::Caption(window), QStringLiteral("Job1--全站仪坐标记录文件"));
    QCOMPARE(window.PanelText(1), QStringLiteral("总数:3"));
    QCOMPARE(Table(window)->model()->index(1, kColName).data().toString(), QStringLiteral("P2"));
    // OK in the settings dialog stored the port section where it was read.
    const std::string stored = test::TempDir::Read(program_->File("Commpara"));
    QVERIFY2(stored.find("Port=" + sim.PortPath()) != std::string::npos, stored.c_str());
    QVERIFY(stored.find("DataBits=8") != std::string::npos);
  }

  // Three points downloaded, then the window's close box (a close event
  // from the window system, no key press): the save question comes, and
  // Yes followed by a cancelled Save As keeps the program and the points.
  void closeBoxAfterAReceiveAsksFirst() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    sim.PlayRecords({{0xAA, Coded("P1", "100", "200.5", "-1.5")},
                     {0xAA, Coded("P2", "101", "201", "2")},
                     {0xAA, Coded("P3", "102", "202", "3")}});
    MainWindow window(StartOptions{false, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
      User user;
      Control<QAction>(window, "receiveAction")->trigger();
      QVERIFY(sim.Wait(10000));
      QVERIFY2(sim.Completed(), sim.Failure().c_str());
    }
    Job& job = window.CurrentJob();
    QCOMPARE(job.JobLines.size(), std::size_t{3});
    QVERIFY(job.Modified);

    QStringList seen;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen << box->text();
        box->button(QMessageBox::Yes)->click();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        seen << dialog->windowTitle();
        dialog->reject();
      }
    });
    answer.start();
    QCloseEvent closeBox;
    QApplication::sendEvent(window.windowHandle(), &closeBox);
    answer.stop();

    QCOMPARE(seen, (QStringList{QStringLiteral("您要保存对工作文件所作的更改吗？"),
                                QStringLiteral("另存为")}));
    QVERIFY(!closeBox.isAccepted());
    QVERIFY(window.isVisible());
    QVERIFY(job.Modified);
    QCOMPARE(job.JobLines.size(), std::size_t{3});
    QCOMPARE(Table(window)->model()->index(2, kColName).data().toString(), QStringLiteral("P3"));
    job.Modified = false;  // leave without the save question
  }

  void receiveMeasurement() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    sim.PlayRecords({{0xAA, Coded("P1", "1", "2", "3")},
                     {0xA1, Padded("P7      K1      123.456 90.1234 45.3020 1.500", 47)}});
    User user;
    MainWindow window(StartOptions{false, {}});
    window.show();
    Control<QAction>(window, "receiveAction")->trigger();
    Job& job = window.CurrentJob();
    QVERIFY(sim.Wait(10000));
    QVERIFY2(sim.Completed(), sim.Failure().c_str());
    QVERIFY(!job.PointMode);
    QVERIFY(job.Modified);
    QVERIFY(job.JobLines.size() > 1);
    QVERIFY(Listing(window)->isVisible());
    QVERIFY(!Table(window)->isVisible());
    QVERIFY(!window.StatusPanelsShown());
    // The listing shows the point line first, then the observation.
    const QStringList shown = Listing(window)->toPlainText().split('\n');
    QCOMPARE(shown.size(), qsizetype(job.JobLines.size()));
    QVERIFY(shown.first().startsWith(QStringLiteral("P1")));
    QVERIFY(Listing(window)->toPlainText().contains(QStringLiteral("P7")));
    QCOMPARE(test::Caption(window), QStringLiteral("Job1--全站仪测量数据文件"));
    job.Modified = false;  // leave without the save question
  }

  // The line hangs up in the middle of a record: the dialog says so and
  // closes; what came before stays.
  void lineErrorKeepsWhatCame() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    sim.PlayRecords({{0xAA, Coded("A1", "1", "2", "3")},
                     {0xAA, Coded("A2", "4", "5", "6"), test::SimFault::HangUp}});
    User user;
    Job job;
    job.Direction = TransferDirection::Receive;
    const TransferResult result = DesktopTransferDialog(nullptr)(job);
    sim.Wait(10000);
    QCOMPARE(user.label1, QStringLiteral("通讯错误!请重新连接！"));
    QCOMPARE(result.recordCount, 1);
    QCOMPARE(job.JobLines.size(), std::size_t{1});
    QVERIFY(job.PointMode);
  }

  void sendPoints() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    MainWindow window(StartOptions{false, {}});
    window.show();
    Job& job = window.CurrentJob();
    job.Table.SetCell(kColName, 1, "A1");
    job.Table.SetCell(kColN, 1, "10");
    job.Table.SetCell(kColE, 1, "20");
    job.Table.SetCell(kColName, 3, "A2");
    job.Table.SetCell(kColN, 3, "11");
    job.Table.SetCell(kColE, 3, "21");
    sim.TakePoints({{0xBB}, {0xB7}});
    window.ShowJob();
    User user;
    Control<QAction>(window, "sendAction")->trigger();
    QVERIFY(sim.Wait(10000));
    QVERIFY2(sim.Completed(), sim.Failure().c_str());
    QCOMPARE(sim.ReceivedRecords(),
             (std::vector<std::string>{LineToPointRecord(job.JobLines[0]),
                                       LineToPointFixedText(job.JobLines[1])}));
    QCOMPARE(user.label1, QStringLiteral("数据传输结束!"));
    // Sent of all to send.
    QCOMPARE(user.countsSeen.first(), QStringLiteral("0/2"));
    QVERIFY(user.countsSeen.contains(QStringLiteral("1/2")));
    QCOMPARE(user.countsSeen.last(), QStringLiteral("2/2"));
    QVERIFY(user.waitingText.isEmpty());
    QVERIFY(job.PointMode);
    QCOMPARE(test::Caption(window), QStringLiteral("Job1--全站仪坐标记录文件"));
  }

  // Cancel while the dialog waits: it closes without a byte to the
  // instrument, and nothing of the job changes.
  void cancelWhileWaiting_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("receive") << int(TransferDirection::Receive);
    QTest::newRow("send") << int(TransferDirection::Send);
  }
  void cancelWhileWaiting() {
    QFETCH(int, direction);
    QuietLine line;
    UsePort(line.path);
    User user;
    user.waitsBeforeCancel = 5;
    Job job;
    job.JobLines = {BuildPointRecordLine("A1", "", "1", "2", "3")};
    job.Direction = static_cast<TransferDirection>(direction);
    const TransferResult result = DesktopTransferDialog(nullptr)(job);
    QVERIFY(user.cancelled);
    QVERIFY(result.portOpened);
    QCOMPARE(result.recordCount, 0);
    const std::string sent = line.Received();
    // Sending polls with 0xAA while it waits; nothing else goes out.
    QVERIFY(sent.find_first_not_of('\xAA') == std::string::npos);
    QCOMPARE(sent.empty(), direction == int(TransferDirection::Receive));
    QVERIFY(job.PointMode);
    QCOMPARE(job.JobLines.size(), std::size_t{1});
    // A receive says what to do on the instrument while it waits.
    if (direction == int(TransferDirection::Receive)) {
      QVERIFY2(user.waitingText.startsWith(QStringLiteral("请在全站仪上选择发送数据并开始发送。已等待 ")),
               qPrintable(user.waitingText));
    } else {
      QVERIFY(user.waitingText.isEmpty());
    }
    // The port and rate under the given line from the start; what to check
    // only once the line has been quiet a while.
    QCOMPARE(user.portText, QStringLiteral("串口 %1  波特率 9600").arg(QString::fromStdString(line.path)));
    QVERIFY(user.checklistText.isEmpty());
  }

  // An instrument that never speaks: after 5 s of quiet on the dialog's
  // clock the dialog says what it waits for, under its status, and then
  // what to check (the dialog used to count the seconds for ever, naming
  // neither the port nor the rate).
  void aQuietLineIsToldInTheDialog_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("instrumentSide");
    QTest::newRow("receive") << int(TransferDirection::Receive)
                             << QStringLiteral("已在全站仪上选择发送数据并开始发送");
    QTest::newRow("send") << int(TransferDirection::Send) << QStringLiteral("已在全站仪上选择接收数据");
  }
  void aQuietLineIsToldInTheDialog() {
    QFETCH(int, direction);
    QFETCH(QString, instrumentSide);
    QuietLine line;
    UsePort(line.path);
    User user;
    user.waitsBeforeCancel = 12;
    user.onWait = [this](int) { clock_.Sleep(1000); };
    Job job;
    job.JobLines = {BuildPointRecordLine("A1", "", "1", "2", "3")};
    job.Direction = static_cast<TransferDirection>(direction);
    DesktopTransferDialog(nullptr)(job);
    QVERIFY(user.cancelled);
    if (job.Direction == TransferDirection::Send) {
      QVERIFY2(user.waitingText.startsWith(QStringLiteral("正在等待全站仪请求数据，已等待 ")),
               qPrintable(user.waitingText));
    }
    const QString port = QString::fromStdString(line.path);
    QCOMPARE(user.portText, QStringLiteral("串口 %1  波特率 9600").arg(port));
    const QString& checks = user.checklistText;
    QVERIFY2(checks.startsWith(QStringLiteral("请检查：")), qPrintable(checks));
    QVERIFY2(checks.contains(QStringLiteral("数据线")) && checks.contains(port), qPrintable(checks));
    QVERIFY2(checks.contains(QStringLiteral("波特率 9600")), qPrintable(checks));
    QVERIFY2(checks.contains(instrumentSide), qPrintable(checks));
    QVERIFY2(checks.contains(QStringLiteral("USB")) && checks.contains(QStringLiteral("ostrel ports")),
             qPrintable(checks));
  }

  // A receive that brings nothing gives back the job that was open, as it
  // was: its file and caption, the cell typed into it, its undo history
  // and its changed mark. It used to leave an empty untitled job.
  void aReceiveOfNothingKeepsTheOpenJob_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled while waiting") << "cancel";
    QTest::newRow("port that cannot open") << "no port";
    QTest::newRow("instrument ends at once") << "ends";
  }
  void aReceiveOfNothingKeepsTheOpenJob() {
    QFETCH(QString, how);
    QuietLine line;
    test::InstrumentSim sim;
    User user;
    user.answerNo = true;
    if (how == QLatin1String("cancel")) {
      UsePort(line.path);
      user.waitsBeforeCancel = 3;
    } else if (how == QLatin1String("no port")) {
      UsePort("/dev/pts/no-such-terminal");
    } else {
      UsePort(sim.PortPath());
      sim.PlayRecords({});
    }
    const std::string file = work_->Write(
        "SITE.BDT", test::PointFileBytes({{"K1", "", "100.000", "200.000", "1.000"},
                                          {"K2", "", "101.000", "201.000", "2.000"}}));
    MainWindow window(StartOptions{false, {QString::fromStdString(file)}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A change typed into the job: N of row 2.
    PointGridView* table = Table(window);
    const QModelIndex n2 = table->model()->index(1, kColN);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(n2).center());
    QTest::keyClicks(window.focusWidget(), QStringLiteral("9"));
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    Job& job = window.CurrentJob();
    const std::string typed = job.Table.Cell(kColN, 2);
    QVERIFY(typed != "101.000");
    QVERIFY(job.Modified);
    auto* undo = Control<QAction>(window, "undoAction");
    QVERIFY(undo->isEnabled());

    Control<QAction>(window, "receiveAction")->trigger();
    if (how == QLatin1String("ends")) QVERIFY(sim.Wait(10000));

    QCOMPARE(test::Caption(window), QStringLiteral("SITE.BDT--全站仪坐标记录文件"));
    QCOMPARE(job.JobFileName, file);
    QVERIFY(!job.Untitled);
    QVERIFY(job.Modified);
    QVERIFY(window.isWindowModified());
    QCOMPARE(job.Table.Cell(kColN, 2), typed);
    QCOMPARE(table->model()->index(1, kColName).data().toString(), QStringLiteral("K2"));
    // The history goes on from where it was: Undo takes the typing back.
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(job.Table.Cell(kColN, 2), std::string("101.000"));
    QVERIFY(!job.Modified);
  }

  // 通讯 > 通讯设置... opens the transfer's settings dialog without a
  // transfer; OK stores the choice, and the status bar names the port and
  // rate the next transfer will use.
  void serialSettingsFromTheMenu() {
    UsePort("/dev/ttyS7");
    MainWindow window(StartOptions{false, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* status = Control<QLabel>(window, "portStatus");
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("串口 /dev/ttyS7  波特率 9600"));
    auto* settings = Control<QAction>(window, "serialSettingsAction");
    const QList<QAction*> menu = Control<QMenu>(window, "transferMenu")->actions();
    QVERIFY(menu.indexOf(settings) > menu.indexOf(Control<QAction>(window, "sendAction")));
    QCOMPARE(settings->text(), QStringLiteral("通讯设置..."));

    User user;
    user.nextBaud = true;
    settings->trigger();
    QCOMPARE(user.settingsTitle, QStringLiteral("通讯设置"));
    QCOMPARE(user.settingsBaud, QStringLiteral("9600"));
    const std::string stored = test::TempDir::Read(program_->File("Commpara"));
    QVERIFY2(stored.find("BaudRate=19200") != std::string::npos, stored.c_str());
    QCOMPARE(status->text(), QStringLiteral("串口 /dev/ttyS7  波特率 19200"));
  }

  // Cancel seen inside a step: 0xEE goes out first. In the header step
  // the test plays the instrument's type byte itself once the dialog waits.
  void cancelInHeaderStep() {
    QuietLine line;
    UsePort(line.path);
    Job job;
    job.Direction = TransferDirection::Receive;
    User user;
    user.cancelInStep = true;
    user.onWait = [&](int waits) {
      const char typeByte = '\xAA';
      if (waits == 3) QVERIFY(write(line.master, &typeByte, 1) == 1);
    };
    const TransferResult result = DesktopTransferDialog(nullptr)(job);
    QVERIFY(user.cancelled);
    QCOMPARE(result.recordCount, 0);
    QCOMPARE(test::InstrumentSim::Hex(line.Received()), std::string("EE"));
    QVERIFY(job.JobLines.empty());
    QVERIFY(job.PointMode);
  }

  void cancelInRequestStep() {
    test::InstrumentSim sim;
    UsePort(sim.PortPath());
    Job job;
    job.JobLines = {BuildPointRecordLine("A1", "", "1", "2", "3")};
    job.Direction = TransferDirection::Send;
    sim.TakePoints({{0xBB}});
    User user;
    user.cancelInStep = true;
    const TransferResult result = DesktopTransferDialog(nullptr)(job);
    sim.Wait(10000);
    QVERIFY(user.cancelled);
    QCOMPARE(result.recordCount, 0);
    std::string sent = sim.FromProgram();
    sent.erase(0, sent.find_first_not_of('\xAA'));
    QCOMPARE(test::InstrumentSim::Hex(sent), std::string("EE"));
    QVERIFY(sim.ReceivedRecords().empty());
  }

  // The warning keeps its text as the first line and names the port and
  // the reason: a device that is not there, or one another program holds.
  void portThatCannotOpenWarns_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << false << "：系统中没有这个串口";
    QTest::newRow("held by another program") << true << "：串口正被其他程序使用";
  }
  void portThatCannotOpenWarns() {
    QFETCH(bool, busy);
    QFETCH(QString, reason);
    QuietLine line;
    QSerialPort holder(QString::fromStdString(line.path));
    std::string port = "/dev/pts/no-such-terminal";
    if (busy) {
      QVERIFY(holder.open(QIODevice::ReadWrite));
      port = line.path;
    }
    UsePort(port);
    User user;
    Job job;
    job.Direction = TransferDirection::Receive;
    const TransferResult result = DesktopTransferDialog(nullptr)(job);
    QVERIFY(!result.portOpened);
    QCOMPARE(user.warningText.section(QLatin1Char('\n'), 0, 0), QStringLiteral("无法打开串口！程序无法正常运行！"));
    QVERIFY2(user.warningText.contains(QStringLiteral("串口 ") + QString::fromStdString(port) + reason),
             qPrintable(user.warningText));
    QCOMPARE(user.warningTitle, QStringLiteral("警告"));
    QVERIFY(job.PointMode);
  }
};

QTEST_MAIN(TransferDialogTest)
#include "test_transfer_dialog.moc"
