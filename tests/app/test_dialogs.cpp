// What the dialogs have in common: each opens centred on the screen, and
// one whose OK stores the settings file reports a file it cannot write in
// the program's error box and stays open for another try.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/serial_settings_dialog.h"
#include "app/user_format_dialog.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

using namespace ostrel;
using ostrel::test::Control;

namespace {

// A dialog over the settings file of `dir`, and its OK button (none for
// dialogs without one).
struct Dialog {
  std::unique_ptr<QDialog> widget;
  QPushButton* ok = nullptr;
};
using MakeDialog = std::function<Dialog(const std::string& dir, PortSettings& port)>;

Dialog About(const std::string&, PortSettings&) { return {std::make_unique<AboutBox>()}; }

Dialog SerialSettings(const std::string& dir, PortSettings& port) {
  auto form = std::make_unique<SerialSettingsDialog>(port, dir, dir, test::NamedPorts({"ttyS0"}));
  QPushButton* ok = Control<QPushButton>(*form, "okButton");
  return {std::move(form), ok};
}

Dialog UserFormat(const std::string& dir, PortSettings&) {
  auto form = std::make_unique<UserFormatDialog>(SettingsDirs{dir, ""});
  QPushButton* ok = Control<QPushButton>(*form, "okButton");
  return {std::move(form), ok};
}

}  // namespace

Q_DECLARE_METATYPE(MakeDialog)

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void openCentredOnTheScreen_data() {
    QTest::addColumn<MakeDialog>("make");
    QTest::newRow("about box") << MakeDialog(About);
    QTest::newRow("serial settings") << MakeDialog(SerialSettings);
    QTest::newRow("user format") << MakeDialog(UserFormat);
  }
  void openCentredOnTheScreen() {
    QFETCH(MakeDialog, make);
    test::TempDir dir;
    PortSettings port;
    const Dialog dialog = make(dir.Path(), port);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // Placed as it is built, before it is shown. Sizes that leave the middle
    // between two pixels put it half a pixel to the left or up.
    const QRect placed(dialog.widget->pos(), dialog.widget->size());
    QVERIFY(placed.width() < free.width() && placed.height() < free.height());
    QVERIFY2((placed.center() - free.center()).manhattanLength() <= 1,
             qPrintable(QStringLiteral("centre %1,%2 on a screen centred at %3,%4")
                            .arg(placed.center().x())
                            .arg(placed.center().y())
                            .arg(free.center().x())
                            .arg(free.center().y())));
  }

  void okReportsASettingsFileThatCannotBeWritten_data() {
    QTest::addColumn<MakeDialog>("make");
    QTest::newRow("serial settings") << MakeDialog(SerialSettings);
    QTest::newRow("user format") << MakeDialog(UserFormat);
  }
  void okReportsASettingsFileThatCannotBeWritten() {
    QFETCH(MakeDialog, make);
    test::TempDir dir;
    const std::string missing = dir.Path() + "/missing";
    PortSettings port;
    port.port = "ttyS0";
    const Dialog dialog = make(missing, port);
    dialog.widget->show();
    test::DialogAnswerer answerer;
    answerer.Queue(QMessageBox::Ok);
    QTest::mouseClick(dialog.ok, Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), std::size_t{1});
    const test::SeenBox& box = answerer.seen[0];
    QCOMPARE(box.title, QStringLiteral("Ostrel-Com"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(
        box.text.startsWith(QStringLiteral("无法写入文件 \"") + QString::fromStdString(missing)),
        qPrintable(box.text));
    QVERIFY(dialog.widget->isVisible());
    QCOMPARE(dialog.widget->result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
