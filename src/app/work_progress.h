#pragma once
// Long work run on the window's thread in steps: the work reports every
// record to this Progress, which every few tens of milliseconds brings the
// progress dialog up to date and lets the window's events run. The dialog is
// window-modal, so while the work runs the user can only watch it or press
// its Cancel button, which makes the work's next step throw WorkCancelled.
#include <QElapsedTimer>
#include <QPointer>
#include <functional>

#include "base/progress.h"

class QProgressDialog;
class QWidget;

namespace ostrel {

class WindowProgress : public Progress {
 public:
  explicit WindowProgress(QWidget* window);
  ~WindowProgress() override;

  // How long work runs before the dialog shows (work that ends sooner shows
  // nothing), and how often events run; tests make both 0.
  static void SetTimings(int showAfterMs, int eventsEveryMs);

  // Called with the dialog each time it was brought up to date: a test's
  // way to read it and press its button at a known step.
  static void SetDialogWatcher(std::function<void(QProgressDialog&)> watcher);

  // "正在…：记录 1200 / 5000，还剩 3800" for the work's state now.
  static QString StateText(const Progress& progress);

 protected:
  void Changed() override;
  void Finished() override;

 private:
  QWidget* window_;
  QPointer<QProgressDialog> dialog_;
  QElapsedTimer started_;
  QElapsedTimer lastEvents_;
};

}  // namespace ostrel
