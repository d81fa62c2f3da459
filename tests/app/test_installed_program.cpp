// The desktop program installed where its folder cannot be written: the
// settings dialog and the user-format dialog keep "Commpara" in the user's
// configuration folder and read it there first; the file dialogs start in
// the user's documents and then follow the job. The program's icon is the
// one the package installs.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "app/tool_icons.h"
#include "app/user_format_dialog.h"
#include "base/gbk.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

const std::string kSiteFile =
    "[ComPort1]\r\nPort=ttyS1\r\nBaudRate=2400\r\n"
    "\r\n[UserDefFormat1]\r\nDefName=Site\r\nDefFileExt=txt\r\nDefOrderWord=012340\r\n";

// A program folder that holds a settings file and cannot be written (for
// root, whom the mode does not stop, the user's folder in the places is what
// makes the program an installed one), a working folder and a user's folder
// that does not exist yet.
struct InstalledPlaces {
  InstalledPlaces() {
    QDir().mkpath(Q(root.Path() + "/work"));
    QDir().mkpath(Q(root.Path() + "/program"));
    root.Write("program/Commpara", kSiteFile);
    ::chmod((root.Path() + "/program").c_str(), 0555);
  }
  ~InstalledPlaces() { ::chmod((root.Path() + "/program").c_str(), 0755); }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
  std::string File(const std::string& dir) const { return root.Path() + "/" + dir + "/Commpara"; }
  SettingsDirs Dirs() const {
    return {root.Path() + "/work", root.Path() + "/program", root.Path() + "/home/.config/ostrel-com"};
  }
  std::string UserFile() const { return File("home/.config/ostrel-com"); }

  TempDir root;
};

// The real file dialog, recorded and cancelled.
std::function<void(QFileDialog*)> RecordFolder(QString& folder, QString moveTo = {}) {
  return [&folder, moveTo](QFileDialog* dialog) {
    folder = dialog->directory().absolutePath();
    if (!moveTo.isEmpty()) dialog->setDirectory(moveTo);
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
  };
}

}  // namespace

class InstalledProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetAppSettingsDirs(std::nullopt); }

  void settingsDialogKeepsThePortInTheUserFolder() {
    InstalledPlaces places;
    PortSettings port;
    {
      // The user has no file yet: the program folder's file is read.
      SerialSettingsDialog form(port, places.Dirs(), NamedPorts({"ttyS0", "ttyS1"}));
      QCOMPARE(Control<QComboBox>(form, "portBox")->currentText(), QStringLiteral("ttyS1"));
      QCOMPARE(Control<QComboBox>(form, "baudBox")->currentText(), QStringLiteral("2400"));
      Control<QComboBox>(form, "portBox")->setCurrentIndex(0);
      emit Control<QComboBox>(form, "portBox")->activated(0);
      Control<QComboBox>(form, "baudBox")->setCurrentIndex(4);
      emit Control<QComboBox>(form, "baudBox")->activated(4);
      QTest::mouseClick(Control<QPushButton>(form, "okButton"), Qt::LeftButton);
      QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QCOMPARE(TempDir::Read(places.File("program")), kSiteFile);
    QVERIFY(!QFile::exists(QString::fromStdString(places.File("work"))));
    const std::string stored = TempDir::Read(places.UserFile());
    QVERIFY2(stored.find("Port=ttyS0\r\nBaudRate=9600\r\n") != std::string::npos, stored.c_str());
    // The user's file starts from the one that was read: the format stays.
    QVERIFY2(stored.find("DefName=Site\r\n") != std::string::npos, stored.c_str());

    // The next transfer reads the user's file first.
    PortSettings again;
    SerialSettingsDialog next(again, places.Dirs(), NamedPorts({"ttyS0", "ttyS1"}));
    QCOMPARE(Control<QComboBox>(next, "portBox")->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(Control<QComboBox>(next, "baudBox")->currentText(), QStringLiteral("9600"));
  }

  void userFormatDialogKeepsTheFormatInTheUserFolder() {
    InstalledPlaces places;
    // The working folder's file is read while the user has none ...
    places.root.Write("work/Commpara",
                      "\r\n[UserDefFormat1]\r\nDefName=Work\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n");
    {
      UserFormatDialog form(places.Dirs());
      QCOMPARE(Control<QLineEdit>(form, "formatNameEdit")->text(), QStringLiteral("Work"));
      Control<QLineEdit>(form, "formatNameEdit")->setText(QStringLiteral("测站"));
      QTest::mouseClick(Control<QPushButton>(form, "okButton"), Qt::LeftButton);
    }
    // ... and OK writes the user's file only.
    QCOMPARE(TempDir::Read(places.File("program")), kSiteFile);
    QCOMPARE(TempDir::Read(places.UserFile()),
             "\r\n[UserDefFormat1]\r\nDefName=" + Utf8ToGbk("测站") +
                 "\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n");
    UserFormatDialog next(places.Dirs());
    QCOMPARE(Control<QLineEdit>(next, "formatNameEdit")->text(), QStringLiteral("测站"));
  }

  void fileDialogsStartInTheDocumentsFolderThenFollowTheJob() {
    InstalledPlaces places;
    SetAppSettingsDirs(places.Dirs());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString home = InstalledPlaces::Q(places.root.Path() + "/home");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    QDir().mkpath(home + "/Documents");
    QDir().mkpath(home + "/jobs");
    QDir().mkpath(home + "/elsewhere");
    {
      WindowFixture f;
      QCOMPARE(f.window->OpenFileDialog().directory().absolutePath(), home + "/Documents");
      QCOMPARE(f.window->SaveFileDialog().directory().absolutePath(), home + "/Documents");

      // With no job file, the dialog stays where it was last.
      f.window->SetPrompts(nullptr);
      QString seen;
      f.answerer.onFileDialog = RecordFolder(seen, home + "/elsewhere");
      f.action("openJobAction")->trigger();
      QCOMPARE(seen, home + "/Documents");
      f.answerer.onFileDialog = RecordFolder(seen);
      f.action("openJobAction")->trigger();
      QCOMPARE(seen, home + "/elsewhere");

      // A job with a file: its folder.
      f.job().JobFileName = QFile::encodeName(home + "/jobs/a.BDT").toStdString();
      f.job().Untitled = false;
      f.action("openJobAction")->trigger();
      QCOMPARE(seen, home + "/jobs");
      f.action("saveJobAsAction")->trigger();
      QCOMPARE(seen, home + "/jobs");
      QCOMPARE(f.answerer.unexpected, 0);
    }
    // Without a documents folder: home.
    QDir(home + "/Documents").removeRecursively();
    {
      WindowFixture f;
      QCOMPARE(f.window->OpenFileDialog().directory().absolutePath(), home);
    }
    qputenv("HOME", oldHome);
    if (oldConfig.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", oldConfig);
    }
  }

  // A program whose folder can be written starts its dialogs there only
  // when the user has no documents folder; a job's folder comes first.
  void programWithAWritableFolderStartsThereWithoutDocuments() {
    TempDir dir;
    SetAppSettingsDirs(SettingsDirs{dir.Path(), dir.Path()});
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = QString::fromStdString(dir.Path() + "/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    {
      WindowFixture f;
      QCOMPARE(f.window->OpenFileDialog().directory().absolutePath(),
               QDir(QCoreApplication::applicationDirPath()).absolutePath());
      f.job().JobFileName = dir.Path() + "/a.BDT";
      f.job().Untitled = false;
      f.window->SetPrompts(nullptr);
      QString seen;
      f.answerer.onFileDialog = RecordFolder(seen);
      f.action("openJobAction")->trigger();
      QCOMPARE(seen, QString::fromStdString(dir.Path()));
    }
    qputenv("HOME", oldHome);
  }

  // The window's icon is the package's: the same rendered files, every size.
  void windowIconIsThePackagesIcon() {
    const QIcon icon = MakeProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
      const QString installed = QStringLiteral(OSTREL_ICON_DIR "/hicolor/%1x%1/apps/ostrel-com.png").arg(size);
      const QImage file(installed);
      QVERIFY2(!file.isNull(), qPrintable(installed));
      const QImage shown = icon.pixmap(QSize(size, size)).toImage();
      QCOMPARE(shown.size(), QSize(size, size));
      QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
               file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }
};

QTEST_MAIN(InstalledProgramTest)
#include "test_installed_program.moc"
