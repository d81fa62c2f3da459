#include "app/app_setup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "app/fonts.h"
#include "app/message_box.h"
#include "app/tool_icons.h"

namespace ostrel {

OstrelApplication::OstrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OstrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  }
  return false;
}

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Ostrel-Com"));
  QApplication::setApplicationDisplayName(QString());
  QApplication::setFont(SongFont(14));
  // The installed package's icon and desktop entry belong to every window.
  QApplication::setWindowIcon(MakeProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("com.ostrel.OstrelCom"));
  // Qt's own dialogs (file dialogs, buttons of message boxes) in Chinese.
  // A program that carries them (the static Windows build) takes its own
  // copy; elsewhere they are the system's Qt translations.
  auto* translator = new QTranslator(&app);
  for (const QString& folder :
       {QStringLiteral(":/qt-translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder)) {
      QApplication::installTranslator(translator);
      break;
    }
  }
}

}  // namespace ostrel
