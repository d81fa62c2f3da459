#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Ostrel-Com");
  QMainWindow window;
  window.setWindowTitle("Ostrel-Com");
  window.show();
  return QApplication::exec();
}
