// ostrel-qt: the companion program that `ostrel` hands the subcommands that
// need Qt to (see qt_companion.h). It takes the same arguments as `ostrel`
// and works as `ostrel` would, settings included: they are looked up beside
// the `ostrel` that started it, not beside this program.
#include <QCoreApplication>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "base/platform.h"
#include "base/settings_dirs.h"
#include "cli/cli.h"
#include "cli/qt_companion.h"

namespace {

// Qt's own notes on a GUI application's start-up (no runtime folder, fonts
// looked up) are not the tool's messages; its errors still reach standard
// error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  // As in ostrel: a closed standard output or error never ends a command.
  std::signal(SIGPIPE, SIG_IGN);
  if (const char* dir = std::getenv(ostrel::cli::kCompanionProgramDirVariable)) {
    ostrel::UseProgramDir(dir);
    ostrel::platform::SetEnvironment(ostrel::cli::kCompanionProgramDirVariable, std::nullopt);
  }
  std::vector<std::string> args(argv, argv + argc);

  // The program's Qt application object, alive while the command runs. The
  // command's arguments are not Qt's: the object gets arguments of its own.
  // A command that draws needs the GUI application, made on the offscreen
  // platform whatever QT_QPA_PLATFORM says, so that no display is needed;
  // the serial port needs only the core one.
  int qtArgc = 1;
  char name[] = "ostrel";
  char platformFlag[] = "-platform";
  char platform[] = "offscreen";
  char* qtArgv[] = {name, platformFlag, platform, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (args.size() > 1 && ostrel::cli::QtCommandDraws(args[1])) {
    qInstallMessageHandler(QuietQtMessages);
    qtArgc = 3;
    app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
  } else {
    app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
  }
  return ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr});
}
