#include "app/work_progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace ostrel {

namespace {
int showAfterMs = 200;
int eventsEveryMs = 40;
std::function<void(QProgressDialog&)>& DialogWatcher() {
  static std::function<void(QProgressDialog&)> watcher;
  return watcher;
}
}  // namespace

void WindowProgress::SetDialogWatcher(std::function<void(QProgressDialog&)> watcher) {
  DialogWatcher() = std::move(watcher);
}

void WindowProgress::SetTimings(int showAfter, int eventsEvery) {
  showAfterMs = showAfter;
  eventsEveryMs = eventsEvery;
}

WindowProgress::WindowProgress(QWidget* window) : window_(window) {
  started_.start();
  lastEvents_.start();
}

WindowProgress::~WindowProgress() { Finished(); }

QString WindowProgress::StateText(const Progress& progress) {
  const quint64 done = progress.Done();
  const quint64 total = progress.Total();
  return QStringLiteral("%1 %2 / %3，还剩 %4")
      .arg(QString::fromStdString(progress.What()))
      .arg(done)
      .arg(total)
      .arg(total > done ? total - done : 0);
}

void WindowProgress::Changed() {
  // Called once per record: most calls only read the clock.
  if (lastEvents_.elapsed() < eventsEveryMs) return;
  if (!dialog_ && started_.elapsed() >= showAfterMs) {
    dialog_ = new QProgressDialog(window_);
    dialog_->setObjectName(QStringLiteral("workProgressDialog"));
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, 1000);
    dialog_->setMinimumWidth(420);
    QObject::connect(dialog_, &QProgressDialog::canceled, [this] { Cancel(); });
    dialog_->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  if (dialog_) {
    const quint64 total = Total();
    dialog_->setValue(total ? static_cast<int>(Done() * 1000 / total) : 0);
    dialog_->setLabelText(StateText(*this));
    if (DialogWatcher()) DialogWatcher()(*dialog_);
  }
  // With the dialog up the user may press its button; before, input waits.
  QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
  lastEvents_.restart();
}

void WindowProgress::Finished() {
  if (!dialog_) return;
  QApplication::restoreOverrideCursor();
  dialog_->disconnect();
  dialog_->hide();
  dialog_->deleteLater();
  dialog_ = nullptr;
}

}  // namespace ostrel
