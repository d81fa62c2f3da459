#pragma once
// The About window. At start it serves as the splash and closes itself after
// 1500 ms; from the Help menu it stays until clicked. A click anywhere on it
// closes it.
#include <QDialog>

class QTimer;

namespace ostrel {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
  // The splash form: the timer closes the window after 1500 ms.
  void EnableSplashTimer();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer* splashTimer_;  // object name "splashTimer"
};

}  // namespace ostrel
