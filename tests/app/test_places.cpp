// Where the window keeps its own files, and jobs whose paths hold Chinese
// names and spaces, as Windows users name their folders. The same tests run
// on Linux and, under Wine, on Windows, where the places differ.
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/native_path.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

class PlacesTest : public QObject {
  Q_OBJECT

 private slots:
  // The window's size, place and recent jobs are the user's own settings:
  // on Windows they roam with the user in %APPDATA% beside the settings
  // file, not in the machine's AppData\Local; on Linux they stay in the
  // configuration folder.
  void windowStateIsKeptWithTheUsersSettings() {
    const bool windows = QSysInfo::kernelType() == QStringLiteral("winnt");
    const QString base = qEnvironmentVariable(windows ? "APPDATA" : "XDG_CONFIG_HOME");
    QVERIFY2(!base.isEmpty(), "the test needs the user's configuration folder set");
    const QString expected = QDir::fromNativeSeparators(base) + QStringLiteral("/ostrel-com/window.ini");
    QFile::remove(expected);
    SetWindowStateFile(QString());
    {
      MainWindow window(StartOptions{false, {}});
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.close();
    }
    QVERIFY2(QFileInfo::exists(expected), qPrintable(expected));
  }

  void jobsInChineseNamedFoldersOpenAndSave() {
    WindowFixture f;
    const std::string bytes = BuildPointRecordLine(ToGbk(QStringLiteral("控点1")), "GX", "3375100.000", "528030.250", "22.152") + "\r\n";
    const std::string folder = f.dir.File("测量 数据");
    QVERIFY(QDir().mkpath(QStringFromPath(folder)));
    const std::string source = folder + "/控制点.BDT";
    WriteFileSafely(source, bytes);
    f.OpenFile(source);
    QCOMPARE(f.job().JobLines.size(), std::size_t{1});
    QVERIFY2(Caption(*f.window).contains(QStringLiteral("控制点")), qPrintable(Caption(*f.window)));

    const std::string target = folder + "/成果 副本.BDT";
    f.prompts->saveAnswers.push_back(FileChoice{target, 1});
    f.action("saveJobAsAction")->trigger();
    QCOMPARE(TempDir::Read(target), bytes);
    QVERIFY2(Caption(*f.window).contains(QStringLiteral("成果 副本")), qPrintable(Caption(*f.window)));
  }
};

QTEST_MAIN(PlacesTest)
#include "test_places.moc"
