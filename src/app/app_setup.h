#pragma once
// The application object and its program-wide settings: title, fonts,
// the Chinese texts of Qt's own dialogs, and the general report of failures
// that escape an event handler.
#include <QApplication>

namespace ostrel {

class OstrelApplication : public QApplication {
  Q_OBJECT

 public:
  OstrelApplication(int& argc, char** argv);
  // A failure that escapes an event handler is shown, not fatal.
  bool notify(QObject* receiver, QEvent* event) override;
};

void SetUpApplication(QApplication& app);

}  // namespace ostrel
