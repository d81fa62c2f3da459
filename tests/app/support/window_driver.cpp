/*
 * Answers the dialogs that a window under test opens, and builds the bytes of point files for it
 * to load. File choices come from queues, and each request is recorded before its queue is looked
 * at. Modal dialogs are met from a repeating timer instead, since exec() holds the test's own code
 * until the dialog closes, while timers still fire in its event loop. Answers must therefore be
 * queued before the action that opens the dialog.
 */
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>

#include "base/point_record_line.h"

namespace ostrel::test {

std::optional<FileChoice> WindowScriptedPrompts::ChooseOpenFile(const FileDialogRequest& request) {
  openRequests.push_back(request);
  if (openAnswers.empty()) return std::nullopt;
  auto answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

std::optional<FileChoice> WindowScriptedPrompts::ChooseSaveFile(const FileDialogRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers.empty()) return std::nullopt;
  auto answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

DialogAnswerer::DialogAnswerer() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::Tick);
  timer_.start();
}

void DialogAnswerer::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // A box that is not visible yet waits for a later tick, and no answer is taken from the queue
    // for it.
    if (!box->isVisible()) return;
    seen.push_back({box->text(), box->windowTitle(), box->icon(), box->standardButtons()});
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    // A queued button that the box does not have gives null here: the answer is used up and the
    // box still counts as unexpected.
    QAbstractButton* button = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
    if (!button) {
      ++unexpected;
      button = box->escapeButton();
      if (!button) button = box->defaultButton();
    }
    if (button) {
      button->click();
    } else {
      box->reject();
    }
    return;
  }
  if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    if (!dialog->isVisible()) return;
    if (onFileDialog) {
      onFileDialog(dialog);
    } else {
      dialog->reject();
    }
    return;
  }
  // Long work's progress is no question: its tests press its button.
  if (qobject_cast<QProgressDialog*>(modal)) return;
  if (auto* other = qobject_cast<QDialog*>(modal)) {
    if (!other->isVisible()) return;
    if (onDialog) {
      onDialog(other);
      return;
    }
    ++unexpected;
    other->reject();
  }
}

std::string PointFileBytes(const std::vector<TestPoint>& points) {
  std::string bytes;
  for (const TestPoint& p : points) bytes += BuildPointRecordLine(p.name, p.code, p.n, p.e, p.z) + "\r\n";
  return bytes;
}

std::string NumberedPointFile(int count) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * 56);
  // The numbers follow the index, so lines can be told apart: point 1 is P1 with 1001.125 and
  // 2001.5.
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(1000 + i) + ".125";
    const std::string e = std::to_string(2000 + i) + ".5";
    bytes += BuildPointRecordLine("P" + std::to_string(i), "C", n, e, "30.000") + "\r\n";
  }
  return bytes;
}

}  // namespace ostrel::test
