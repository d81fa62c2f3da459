// Pictures of the main window for a person to look at, a program of its own
// (no test of the suite): run under Xvfb with a window manager and
// OSTREL_SCREENSHOT_DIR set by scripts/window_screens.sh. Without it, it
// takes nothing. A task bar along the bottom of the screen (a window that
// claims that strip from the window manager) leaves the window less room,
// as on a desktop. Each picture is taken twice: the window as it draws
// itself, and the whole screen as the X server shows it, frame and task bar
// included.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "app/app_setup.h"
#include "app/main_window.h"
#include "base/point_record_line.h"
#include "rawdata/raw_listing.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

constexpr int kTaskBarHeight = 40;

// Points with names and codes in Chinese and letters that look like digits
// elsewhere (l and 1, O and 0), numbers of every length.
std::string PointJob() {
  std::vector<TestPoint> points;
  const char* names[] = {"Ostrel", "l1l1", "O0O0", "控制点1", "BM01", "界址点l0"};
  for (int i = 1; i <= 240; ++i) {
    const std::string name =
        i <= 6 ? ToGbk(QString::fromUtf8(names[i - 1])) : "P" + std::to_string(i - 1);
    const std::string code =
        i % 3 == 0 ? ToGbk(QStringLiteral("房角")) : (i % 3 == 1 ? "JD" : "lO1");
    const double angle = i * 0.11;
    points.push_back({name, code,
                      std::to_string(3456000.0 + 180.0 * std::cos(angle) + i).substr(0, 11),
                      std::to_string(512000.0 + 150.0 * std::sin(angle) + i * 0.5).substr(0, 10),
                      std::to_string(40.0 + (i % 17) * 0.125).substr(0, 6)});
  }
  return PointFileBytes(points);
}

// A raw-data file: an INST block, then stations with observations.
std::string RawJob() {
  std::string bytes(kRawBlockSize, '\0');
  bytes[0] = static_cast<char>(RawBlockKind::Inst);
  bytes.replace(1, 6, "OS-602");
  for (int s = 0; s < 60; ++s) {
    for (RawBlockKind kind : {RawBlockKind::Stn, RawBlockKind::Dist, RawBlockKind::Dist}) {
      std::string block(kRawBlockSize, '\0');
      block[0] = static_cast<char>(kind);
      const std::string name = (kind == RawBlockKind::Stn ? "S" : "P") + std::to_string(s);
      block.replace(1, name.size(), name);
      for (std::size_t b = 12; b < 41; ++b) block[b] = static_cast<char>((s * 7 + b * 13) % 97);
      bytes += block;
    }
  }
  return bytes;
}

}  // namespace

class WindowScreens : public QObject {
  Q_OBJECT

  QString dir_;
  std::unique_ptr<QWidget> taskBar_;

  void Shoot(QWidget& window, const QString& name) {
    QTest::qWait(500);
    QVERIFY(window.grab().save(dir_ + "/" + name + ".png"));
    QProcess::execute("import", {"-window", "root", dir_ + "/screen-" + name + ".png"});
  }

 private slots:
  void initTestCase() {
    dir_ = qEnvironmentVariable("OSTREL_SCREENSHOT_DIR");
    if (dir_.isEmpty()) QSKIP("OSTREL_SCREENSHOT_DIR is not set");
    SetUpApplication(*qApp);
    // The task bar: a strip along the bottom that the window manager keeps
    // free of windows (_NET_WM_STRUT_PARTIAL, set with xprop).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    taskBar_ = std::make_unique<QLabel>(QStringLiteral("  任务栏"));
    taskBar_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    taskBar_->setStyleSheet(QStringLiteral("background: #30343c; color: white;"));
    taskBar_->setGeometry(0, screen.height() - kTaskBarHeight, screen.width(), kTaskBarHeight);
    taskBar_->show();
    QVERIFY(QTest::qWaitForWindowExposed(taskBar_.get()));
    // In device pixels: the strut is the X server's.
    const qreal scale = taskBar_->devicePixelRatioF();
    const int height = qRound(kTaskBarHeight * scale);
    const int width = qRound(screen.width() * scale);
    const QString id = QString::number(taskBar_->winId());
    QProcess::execute(
        "xprop", {"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
                  QStringLiteral("0,0,0,%1,0,0,0,0,0,0,0,%2").arg(height).arg(width - 1)});
    QProcess::execute("xprop", {"-id", id, "-f", "_NET_WM_STRUT", "32c", "-set", "_NET_WM_STRUT",
                                QStringLiteral("0,0,0,%1").arg(height)});
    // The window manager's work area reaches the program as it does at start.
    QTest::qWait(500);
  }

  void mainWindow() {
    TempDir dir;
    SetWindowStateFile(QString::fromStdString(dir.File("window.ini")));
    const std::string points = dir.Write("Ostrel坐标.BDT", PointJob());
    const std::string raw = dir.Write("Ostrel测量.TSM", RawJob());
    StartOptions options;
    options.splash = false;
    MainWindow window(options);
    WindowScriptedPrompts prompts(window);
    window.SetPrompts(&prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qInfo("screen %dx%d, free %d,%d %dx%d, window frame %d,%d %dx%d",
          window.screen()->geometry().width(), window.screen()->geometry().height(),
          window.screen()->availableGeometry().x(), window.screen()->availableGeometry().y(),
          window.screen()->availableGeometry().width(),
          window.screen()->availableGeometry().height(), window.frameGeometry().x(),
          window.frameGeometry().y(), window.frameGeometry().width(),
          window.frameGeometry().height());
    Shoot(window, "1-empty-job");

    prompts.openAnswers.push_back(FileChoice{points, 1});
    window.openJob();
    Shoot(window, "2-point-job");

    // The current cell in the last column, far down: scrolled sideways.
    auto* grid = Control<PointGridView>(window, "pointTable");
    const QModelIndex cell = grid->model()->index(176, 4);
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell);
    Shoot(window, "3-point-job-last-column");

    window.showPlanView(true);
    grid->setCurrentIndex(grid->model()->index(3, 0));
    grid->scrollToTop();
    Shoot(window, "4-plan-view");
    window.showPlanView(false);

    prompts.openAnswers.push_back(FileChoice{raw, 1});
    window.openJob();
    Shoot(window, "5-listing");
    window.CurrentJob().Modified = false;
    window.close();
  }
};

QTEST_MAIN(WindowScreens)
#include "test_window_screens.moc"
