// Pictures of the dialogs for a person to look at, a program of its own (no
// test of the suite): run under Xvfb with OSTREL_SCREENSHOT_DIR set by
// scripts/dialog_screens.sh. Without it, it takes nothing. The transfer
// dialog is taken while a receive runs, both as the widget draws itself and
// as the X server shows the whole screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/about_box.h"
#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "app/transfer_dialog.h"
#include "app/user_format_dialog.h"
#include "base/point_record_line.h"
#include "link/wire_records.h"
#include "support/controls.h"
#include "support/instrument_sim.h"
#include "support/temp_dir.h"

using namespace ostrel;
using ostrel::test::Control;

// Each slot sets up one dialog and saves it as a PNG in dir_, under a name of its own. Slots that
// also need what lies outside the dialog's own widget have the import program take the root
// window.
class DialogScreens : public QObject {
  Q_OBJECT

  QString dir_;

  void Save(QWidget* widget, const QString& name) {
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
    // carries on.
    QVERIFY(widget->grab().save(dir_ + "/" + name + ".png"));
  }
  void Show(QWidget* widget, const QString& name) {
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // Exposed does not mean fully drawn, so events get another 200 ms before the picture is taken.
    QTest::qWait(200);
    Save(widget, name);
  }

 private slots:
  void initTestCase() {
    dir_ = qEnvironmentVariable("OSTREL_SCREENSHOT_DIR");
    // A skip in initTestCase skips the other slots too, so none of them runs with an empty dir_
    // and writes to the root directory.
    if (dir_.isEmpty()) QSKIP("OSTREL_SCREENSHOT_DIR is not set");
  }

  void userFormatDialog() {
    test::TempDir dir;
    UserFormatDialog form({dir.Path(), ""});
    Control<QCheckBox>(form, "addSequenceCheck")->setChecked(true);
    Show(&form, "user-format-dialog");
  }

  void settingsDialog() {
    test::TempDir dir;
    PortSettings port;
    SerialSettingsDialog form(port, dir.Path(), dir.Path(),
                OrderPorts({{"ttyS0", "/dev/ttyS0", "", "", false},
                            {"ttyS1", "/dev/ttyS1", "", "", false},
                            {"ttyUSB0", "/dev/ttyUSB0", "", "", false}}));
    Show(&form, "serial-settings-dialog");
  }

  // A USB adapter as the system would report it. A pseudo-terminal stands
  // in for the device: its path is the one listed.
  void settingsDialogWithUsbAdapter() {
    test::TempDir dir;
    test::InstrumentSim sim;
    PortSettings port;
    SerialSettingsDialog form(port, dir.Path(), dir.Path(),
                OrderPorts({{"ttyS0", "/dev/ttyS0", "", "", false},
                            {sim.PortPath(), sim.PortPath(), "USB-Serial Controller D",
                             "Prolific Technology Inc.", true}}));
    Show(&form, "serial-settings-dialog-usb-adapter");
    // The open list is a window of its own, which grab() on the form would leave out; hence the
    // picture of the whole screen.
    Control<QComboBox>(form, "portBox")->showPopup();
    QTest::qWait(300);
    QProcess::execute("import", {"-window", "root", dir_ + "/screen-settings-port-list.png"});
    Control<QComboBox>(form, "portBox")->hidePopup();
  }

  void aboutWindow() {
    AboutBox about;
    Show(&about, "about");
  }

  // Runs a whole receive of 25 records against the simulator. The transfer call blocks until its
  // dialog is done, so a timer started beforehand accepts the settings dialog, and a handler on
  // the transfer dialog takes the pictures midway.
  void transferDuringReceive() {
    test::TempDir program;
    test::InstrumentSim sim;
    sim.replyDelayMs = 40;
    // The settings file names the simulator's port, and has to be in place before the transfer
    // starts.
    program.Write("Commpara", "[ComPort1]\r\nPort=" + sim.PortPath() + "\r\nBaudRate=9600\r\n");
    SetAppSettingsDirs(SettingsDirs{program.Path(), program.Path()});
    std::vector<test::SimRecord> records;
    for (int i = 1; i <= 25; ++i)
      records.push_back({0xAA, LineToPointRecord(BuildPointRecordLine("P" + std::to_string(i), "K",
                                                                      "100", "200", "5"))});
    sim.PlayRecords(records);
    bool shot = false;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* settings = qobject_cast<SerialSettingsDialog*>(QApplication::activeModalWidget());
      if (settings == nullptr) return;
      auto* transfer = qobject_cast<TransferDialog*>(settings->parentWidget());
      // The transfer pointer is captured by value because it is a local of the timer's handler,
      // gone by the time the signal comes. What is captured by reference belongs to the test
      // function and outlives the transfer.
      connect(transfer, &TransferDialog::EventsLetRun, this, [&, transfer](bool) {
        // The label has to read exactly 12, about halfway through the 25 records, so the picture
        // shows a transfer under way. The flag keeps later signals with the same count from taking
        // it again.
        if (shot || Control<QLabel>(*transfer, "recordCountLabel")->text() != QStringLiteral("12"))
          return;
        shot = true;
        Save(transfer, "transfer-dialog-receiving");
        QProcess::execute("import", {"-window", "root", dir_ + "/screen-during-receive.png"});
      });
      // Pressed only after the handler is connected, so the count is watched from the start of the
      // receive.
      Control<QPushButton>(*settings, "okButton")->click();
    });
    answer.start();
    Job job;
    job.Direction = TransferDirection::Receive;
    DesktopTransferDialog(nullptr)(job);
    QVERIFY(sim.Wait(20000));
    QVERIFY(shot);
    // All 25 records must have reached the job, although the handler held the transfer up while it
    // took the pictures.
    QCOMPARE(job.JobLines.size(), std::size_t{25});
  }

  // The settings name a port path that does not exist, to bring up the warning. One timer serves
  // both dialogs: a tick that finds the settings dialog presses OK, and a tick that finds the
  // message box saves it and closes it, which lets the blocking transfer call return.
  void portWarning() {
    test::TempDir program;
    program.Write("Commpara", "[ComPort1]\r\nPort=/dev/pts/none\r\n");
    SetAppSettingsDirs(SettingsDirs{program.Path(), program.Path()});
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* settings = qobject_cast<SerialSettingsDialog*>(modal))
        Control<QPushButton>(*settings, "okButton")->click();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Save(box, "port-warning");
        box->button(QMessageBox::Ok)->click();
      }
    });
    answer.start();
    Job job;
    DesktopTransferDialog(nullptr)(job);
  }
};

QTEST_MAIN(DialogScreens)
#include "test_dialog_screens.moc"
