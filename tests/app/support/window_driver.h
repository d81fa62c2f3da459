#pragma once
// Helpers for driving the real main window in tests: file dialogs answered
// by script, message boxes answered (and recorded) from a timer so that no
// modal dialog is ever left waiting, and point files to open.
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/qt_job_prompts.h"
#include "controls.h"
#include "link/port_list.h"

class QFileDialog;

namespace ostrel::test {

// The window's own prompts with the file dialogs replaced by a script.
// Message boxes stay real.
class WindowScriptedPrompts : public QtJobPrompts {
 public:
  using QtJobPrompts::QtJobPrompts;
  std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) override;

  // Queued answers; an empty queue (or std::nullopt) cancels the dialog.
  std::deque<std::optional<FileChoice>> openAnswers;
  std::deque<std::optional<FileChoice>> saveAnswers;
  std::vector<FileDialogRequest> openRequests;
  std::vector<FileDialogRequest> saveRequests;
};

struct SeenBox {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Answers every modal dialog that appears: message boxes with the queued
// buttons (Escape's button when nothing is queued, recorded as unexpected),
// file dialogs through `onFileDialog` (rejected when unset).
class DialogAnswerer : public QObject {
  Q_OBJECT

 public:
  DialogAnswerer();
  void Queue(QMessageBox::StandardButton button) { answers_.push_back(button); }
  std::vector<SeenBox> seen;
  int unexpected = 0;
  std::function<void(QFileDialog*)> onFileDialog;
  // Any other modal dialog (rejected and recorded as unexpected when unset).
  std::function<void(QDialog*)> onDialog;
  // Whether every queued answer was used.
  bool AllUsed() const { return answers_.empty(); }
  void Reset() {
    seen.clear();
    answers_.clear();
    unexpected = 0;
  }

 private:
  void Tick();
  QTimer timer_;
  std::deque<QMessageBox::StandardButton> answers_;
};

// The window's caption as the job gives it: its title without "[*]", the
// place where the mark of unsaved changes shows.
inline QString Caption(const QWidget& window) {
  QString title = window.windowTitle();
  return title.remove(QStringLiteral("[*]"));
}

// Serial ports known by name only, as a system without descriptions lists
// them ("ttyS0" at "/dev/ttyS0").
inline std::vector<PortInfo> NamedPorts(std::initializer_list<const char*> names) {
  std::vector<PortInfo> ports;
  for (const char* name : names) ports.push_back(PortInfo{name, std::string("/dev/") + name, "", "", false});
  return ports;
}

// A point file's bytes: one record line per point, CR LF after each.
struct TestPoint {
  std::string name, code, n, e, z;
};
std::string PointFileBytes(const std::vector<TestPoint>& points);
// `count` numbered points P1, P2 ...
std::string NumberedPointFile(int count);

}  // namespace ostrel::test
