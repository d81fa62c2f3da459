#pragma once
// TransferDialog: the transfer dialog. It shows the serial settings dialog, opens
// the port and runs the link's protocol with the instrument, showing the
// status text and the record count. It stays painted while it waits; a
// press of its cancel button is seen wherever the protocol lets events run.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "base/settings_dirs.h"
#include "document/transfer_commands.h"
#include "link/transfer_protocol.h"

class QLabel;
class QPushButton;

namespace ostrel {

// The transfer dialog's time: the clock of its poll timer and the sleeps of
// its waits (the 2-second waits that let the user read the status text, the
// protocol's pauses). The program runs on real time; a test may hand in a
// clock whose sleeps only move its own time on, so the waits pass at once
// while the dialog still goes through them.
class TransferClock {
 public:
  virtual ~TransferClock() = default;
  // Monotonic milliseconds.
  virtual std::int64_t NowMs() = 0;
  virtual void Sleep(int ms) = 0;
};

// The clock of every transfer dialog made from now on: `clock`, or the real
// one when null. The caller keeps `clock` alive while dialogs use it.
void SetTransferClock(TransferClock* clock);

class TransferDialog : public QDialog, public TransferHost {
  Q_OBJECT

 public:
  // `programDirectory`/`workingDirectory`: where the settings file is
  // looked for; `systemPorts`: the ports the settings dialog lists.
  TransferDialog(Job& job, SerialPort& port, std::string programDirectory, std::string workingDirectory,
         std::vector<PortInfo> systemPorts, QWidget* parent = nullptr);
  // The same with every place of the settings file, the user's folder too.
  TransferDialog(Job& job, SerialPort& port, SettingsDirs dirs, std::vector<PortInfo> systemPorts,
         QWidget* parent = nullptr);

  // Shows the dialog modally, runs the transfer the job's Direction names
  // until it ends, and closes the dialog (which closes the port).
  TransferResult Run();

  // The protocol while it runs (null before and after).
  const TransferProtocol* Protocol() const { return protocol_; }

  // ---- controls (their designer names) ----
  QLabel* Label1 = nullptr;  // status text
  QLabel* Label2 = nullptr;  // "已传输记录数"
  QLabel* Label3 = nullptr;  // record count
  QPushButton* Button1 = nullptr;  // cancel
  // While a receive waits for the first record: what to do on the
  // instrument, and the time waited; later, whenever the line has been
  // quiet a while, what the transfer waits for (WaitNoticeText).
  QLabel* LabelWaiting = nullptr;

  // ---- TransferHost ----
  void RunPortSettings(PortSettings& settings) override;
  void ShowPortWarning() override;
  void SetStatusText(std::string_view text) override;
  void SetRecordCount(std::int32_t count) override;
  void ProcessEvents() override;
  void Pause(int ms) override;
  void DisplayWait(int ms) override;
  std::int64_t NowMs() override;
  void Attach(TransferProtocol* protocol) override;
  void WaitNotice(TransferWait what, std::int64_t silentMs) override;

 signals:
  // Emitted each time the dialog lets pending events run, just before they
  // run; `inStep` tells whether a protocol step is running (as opposed to
  // the dialog waiting for the line).
  void EventsLetRun(bool inStep);

 public slots:
  void Button1Click();

 protected:
  // The dialog has no close box and ignores Escape: only the protocol (or
  // the cancel button through it) ends a transfer.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Keeps the window painted for `ms` without taking the user's input.
  void WaitPainted(int ms);
  void ShowWaiting();

  Job& job_;
  SerialPort& port_;
  SettingsDirs dirs_;
  std::vector<PortInfo> systemPorts_;
  TransferClock& clock_;
  TransferProtocol* protocol_ = nullptr;
  bool finished_ = false;
  std::int64_t waitingSince_ = -1;
  std::string waitNotice_;  // the last word about a quiet line, until it ends
};

// How the desktop program's Receive and Send open their dialog: a port over
// QSerialPort, the settings file of AppSettingsDirs(), the system's ports.
TransferDialogFn DesktopTransferDialog(QWidget* parent);

}  // namespace ostrel
