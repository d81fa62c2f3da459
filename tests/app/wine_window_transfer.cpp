// The Windows desktop program's Receive and Send through its real transfer
// and settings dialogs, over the Win32 serial adapter: the Windows half of
// the test. It runs under Wine, started by the Linux driver
// (tests/wine_driver/wine_window_transfer_test.cpp), which plays the
// instrument on a pseudo-terminal that the test prefix maps to COM7 and
// writes the settings file naming that port into this program's folder.
// Each test function is started on its own, by name, while the instrument
// waits for it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "support/window_driver.h"

using namespace ostrel;
using ostrel::test::Control;

class WindowTransferUnderWine : public QObject {
  Q_OBJECT

  // Confirms the settings dialog as it comes up, as a user would.
  test::DialogAnswerer answerer_;

 private slots:
  void initTestCase() {
    const std::string here = QDir::currentPath().toStdString();
    SetAppSettingsDirs(SettingsDirs{here, here});
    answerer_.onDialog = [](QDialog* dialog) {
      if (auto* settings = qobject_cast<SerialSettingsDialog*>(dialog))
        QTest::mouseClick(Control<QPushButton>(*settings, "okButton"), Qt::LeftButton);
    };
  }

  void receivePoints() {
    MainWindow window(StartOptions{false, {}});
    window.show();
    Control<QAction>(window, "receiveAction")->trigger();
    const Job& job = window.CurrentJob();
    QCOMPARE(job.JobLines.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(RecordLineName(job.JobLines[0])), QStringLiteral("P1"));
    QCOMPARE(QString::fromStdString(RecordLineN(job.JobLines[1])), QStringLiteral("101.000"));
    QVERIFY(job.PointMode);
    QCOMPARE(window.PanelText(1), QStringLiteral("总数:2"));
    QCOMPARE(answerer_.unexpected, 0);
  }

  void sendPoints() {
    MainWindow window(StartOptions{false, {}});
    window.show();
    Job& job = window.CurrentJob();
    job.Table.SetCell(kColName, 1, "A1");
    job.Table.SetCell(kColN, 1, "10");
    job.Table.SetCell(kColE, 1, "20");
    job.Table.SetCell(kColName, 2, "A2");
    job.Table.SetCell(kColN, 2, "11");
    job.Table.SetCell(kColE, 2, "21");
    window.ShowJob();
    Control<QAction>(window, "sendAction")->trigger();
    QCOMPARE(answerer_.unexpected, 0);
    // The lines sent, for the instrument's side to compare with.
    std::string sent;
    for (const std::string& line : job.JobLines) sent += line + "\r\n";
    WriteFileSafely("sent.txt", sent);
  }
};

QTEST_MAIN(WindowTransferUnderWine)
#include "wine_window_transfer.moc"
