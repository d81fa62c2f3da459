#include <QApplication>
#include <exception>

#include "app/app_setup.h"
#include "app/journal_restore.h"
#include "app/main_window.h"
#include "app/message_box.h"

int main(int argc, char** argv) {
  ostrel::OstrelApplication app(argc, argv);
  ostrel::SetUpApplication(app);
  try {
    ostrel::StartOptions options;
    options.arguments = QApplication::arguments().mid(1);
    ostrel::MainWindow window(options);
    window.show();
    ostrel::OfferJournalRestore(window);
    return QApplication::exec();
  } catch (const std::exception& error) {
    ostrel::ShowFailure(QString::fromUtf8(error.what()));
    return 1;
  }
}
