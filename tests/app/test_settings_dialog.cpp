// The serial settings dialog over a settings file of the test's own: what
// the lists show for the stored settings, that a change of a list takes
// effect on the port at once, that OK stores and the close box does not.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/serial_settings_dialog.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

using namespace ostrel;
using ostrel::test::Control;

namespace {

QComboBox* PortBox(const SerialSettingsDialog& form) { return Control<QComboBox>(form, "portBox"); }
QComboBox* BaudBox(const SerialSettingsDialog& form) { return Control<QComboBox>(form, "baudBox"); }
QPushButton* OkButton(const SerialSettingsDialog& form) {
  return Control<QPushButton>(form, "okButton");
}

}  // namespace

class SettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheStoredPortAndRate() {
    test::TempDir program;
    program.Write("Commpara", "[ComPort1]\r\nPort=ttyS1\r\nBaudRate=14400\r\n");
    PortSettings port;
    SerialSettingsDialog form(port, program.Path(), program.Path(), test::NamedPorts({"ttyS0", "ttyS1"}));
    QCOMPARE(form.windowTitle(), QStringLiteral("通讯设置"));
    QCOMPARE(Control<QGroupBox>(form, "settingsGroup")->title(), QStringLiteral("设  置"));
    QCOMPARE(OkButton(form)->text(), QStringLiteral("确 定"));
    // A device path can be typed into the port list.
    QVERIFY(PortBox(form)->isEditable());
    QVERIFY(!BaudBox(form)->isEditable());
    QCOMPARE(PortBox(form)->currentText(), QStringLiteral("ttyS1"));
    const QStringList rates{"600", "1200", "2400", "4800", "9600", "19200"};
    QCOMPARE(BaudBox(form)->count(), 6);
    for (int i = 0; i < 6; ++i) QCOMPARE(BaudBox(form)->itemText(i), rates[i]);
    // A rate outside the list shows 9600 while the port keeps it.
    QCOMPARE(BaudBox(form)->currentText(), QStringLiteral("9600"));
    QCOMPARE(port.baudRate, 14400);
    QCOMPARE(port.port, std::string("ttyS1"));
  }

  // A change of either list sets port and rate at once; the close box
  // stores nothing but the change holds for the transfer.
  void aChangeHoldsWithoutOk() {
    test::TempDir program;
    const std::string stored = "[ComPort1]\r\nPort=ttyS1\r\nBaudRate=14400\r\n";
    program.Write("Commpara", stored);
    PortSettings port;
    SerialSettingsDialog form(port, program.Path(), program.Path(), test::NamedPorts({"ttyS0", "ttyS1"}));
    form.show();
    BaudBox(form)->setCurrentIndex(1);
    emit BaudBox(form)->activated(1);
    QCOMPARE(port.baudRate, 1200);
    QCOMPARE(port.port, std::string("ttyS1"));
    PortBox(form)->setCurrentIndex(0);
    emit PortBox(form)->activated(0);
    QCOMPARE(port.port, std::string("ttyS0"));
    form.close();
    QCOMPARE(test::TempDir::Read(program.File("Commpara")), stored);
  }

  void okStoresIntoTheProgramDirectory() {
    test::TempDir program;
    test::TempDir work;
    PortSettings port;
    port.port = "ttyS0";
    SerialSettingsDialog form(port, program.Path(), work.Path(), test::NamedPorts({"ttyS0"}));
    QCOMPARE(BaudBox(form)->currentText(), QStringLiteral("1200"));
    BaudBox(form)->setCurrentIndex(4);
    emit BaudBox(form)->activated(4);
    QTest::mouseClick(OkButton(form), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const std::string file = test::TempDir::Read(program.File("Commpara"));
    QVERIFY2(file.find("[ComPort1]") != std::string::npos, file.c_str());
    QVERIFY(file.find("Port=ttyS0") != std::string::npos);
    QVERIFY(file.find("BaudRate=9600") != std::string::npos);
    QVERIFY(!QFile::exists(QString::fromStdString(work.File("Commpara"))));
  }

  // A stored device path the system's list does not name (a
  // pseudo-terminal) but that exists is shown as it is, from its start.
  void storedPortThatExistsIsShownPresent() {
    test::TempDir program;
    std::filesystem::create_directories(program.File("a-rather-long-folder-name-for-a-port"));
    const std::string device = program.Write("a-rather-long-folder-name-for-a-port/tty0", "");
    program.Write("Commpara", "[ComPort1]\r\nPort=" + device + "\r\nBaudRate=9600\r\n");
    PortSettings port;
    SerialSettingsDialog form(port, program.Path(), program.Path(),
                              {{"ttyS0", "/dev/ttyS0", "", "", false}});
    QCOMPARE(PortBox(form)->count(), 2);
    QCOMPARE(PortBox(form)->itemText(1), QString::fromStdString(device));
    QCOMPARE(PortBox(form)->currentIndex(), 1);
    QCOMPARE(PortBox(form)->lineEdit()->cursorPosition(), 0);
    QCOMPARE(port.port, device);
  }

  // Each port with its description and maker; the stored port that is not
  // there is listed anyway, marked, and stays the port.
  void listsDescriptionsAndTheAbsentStoredPort() {
    test::TempDir program;
    program.Write("Commpara", "[ComPort1]\r\nPort=ttyUSB1\r\nBaudRate=9600\r\n");
    PortSettings port;
    SerialSettingsDialog form(port, program.Path(), program.Path(),
                {{"ttyUSB0", "/dev/ttyUSB0", "USB-Serial Controller", "Prolific Technology Inc.", true},
                 {"ttyS0", "/dev/ttyS0", "", "", false}});
    QCOMPARE(PortBox(form)->count(), 3);
    QCOMPARE(PortBox(form)->itemText(0),
             QStringLiteral("ttyUSB0 — USB-Serial Controller (Prolific Technology Inc.)"));
    QCOMPARE(PortBox(form)->itemText(1), QStringLiteral("ttyS0"));
    QCOMPARE(PortBox(form)->itemText(2), QStringLiteral("ttyUSB1 （不存在）"));
    QCOMPARE(PortBox(form)->currentIndex(), 2);
    QCOMPARE(port.port, std::string("ttyUSB1"));
    // Picking a listed port opens it by its name.
    PortBox(form)->setCurrentIndex(0);
    emit PortBox(form)->activated(0);
    QCOMPARE(port.port, std::string("ttyUSB0"));
  }

  // A typed device path is the port at once, also when the rate changes
  // afterwards, and OK stores it.
  void takesATypedDevicePath() {
    test::TempDir program;
    PortSettings port;
    SerialSettingsDialog form(port, program.Path(), program.Path(), test::NamedPorts({"ttyS0"}));
    form.show();
    PortBox(form)->lineEdit()->clear();
    QTest::keyClicks(PortBox(form)->lineEdit(), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(port.port, std::string("/dev/ttyUSB7"));
    BaudBox(form)->setCurrentIndex(5);
    emit BaudBox(form)->activated(5);
    QCOMPARE(port.port, std::string("/dev/ttyUSB7"));
    QCOMPARE(port.baudRate, 19200);
    QTest::mouseClick(OkButton(form), Qt::LeftButton);
    const std::string file = test::TempDir::Read(program.File("Commpara"));
    QVERIFY2(file.find("Port=/dev/ttyUSB7\r\n") != std::string::npos, file.c_str());
  }

  // No settings yet: the first USB adapter rather than the COM1 that Linux
  // never has; without one, the first port.
  void firstRunChoosesTheFirstUsbAdapter_data() {
    QTest::addColumn<bool>("withUsb");
    QTest::newRow("USB adapter present") << true;
    QTest::newRow("serial ports only") << false;
  }
  void firstRunChoosesTheFirstUsbAdapter() {
    QFETCH(bool, withUsb);
    test::TempDir program;
    PortSettings port;
    std::vector<PortInfo> ports = OrderPorts(test::NamedPorts({"ttyS0", "ttyS1"}));
    if (withUsb) ports = OrderPorts({{"ttyS0", "/dev/ttyS0", "", "", false},
                                     {"ttyACM0", "/dev/ttyACM0", "Surveying adapter", "", true}});
    SerialSettingsDialog form(port, program.Path(), program.Path(), ports);
    const std::string expected = withUsb ? "ttyACM0" : "ttyS0";
    QCOMPARE(port.port, expected);
    QCOMPARE(PortBox(form)->currentIndex(), 0);
    QCOMPARE(PortBox(form)->count(), 2);
  }
};

QTEST_MAIN(SettingsDialogTest)
#include "test_settings_dialog.moc"
