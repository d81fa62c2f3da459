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

// The clock of every transfer dialog made from now on (its poll timer, the
// 2-second waits that let the user read the outcome, the protocol's pauses):
// `clock`, or real time when null. The caller keeps `clock` alive while
// dialogs use it.
void SetTransferClock(TransferClock* clock);

// As the protocol's host the dialog is also its clock: that clock's time,
// with sleeps that keep the window painted.
class TransferDialog : public QDialog, public TransferHost, private TransferClock {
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

  // ---- TransferHost ----
  void RunPortSettings(PortSettings& settings) override;
  void ShowPortWarning() override;
  void ShowOutcome(TransferOutcome outcome, std::string_view failure) override;
  void SetRecordCount(std::int32_t count) override;
  void ProcessEvents() override;
  void DisplayWait(int ms) override;
  TransferClock& Clock() override { return *this; }
  void Attach(TransferProtocol* protocol) override;
  void WaitNotice(TransferWait what, std::int64_t silentMs) override;

 signals:
  // Emitted each time the dialog lets pending events run, just before they
  // run; `inStep` tells whether a protocol step is running (as opposed to
  // the dialog waiting for the line).
  void EventsLetRun(bool inStep);

 public slots:
  // The cancel button: the protocol ends the transfer at its next step.
  void cancelTransfer();

 protected:
  // The dialog has no close box and ignores Escape: only the protocol (or
  // the cancel button through it) ends a transfer.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // ---- TransferClock ----
  std::int64_t NowMs() override;
  // Keeps the window painted for `ms` without taking the user's input.
  void Sleep(int ms) override;
  void ShowWaiting();

  // Controls; tests find them by their object names, the same words.
  QLabel* statusLabel_ = nullptr;
  QLabel* recordCountCaption_ = nullptr;  // "已传输记录数"
  QLabel* recordCountLabel_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  // While a receive waits for the first record: what to do on the
  // instrument, and the time waited; later, whenever the line has been
  // quiet a while, what the transfer waits for (WaitNoticeText).
  QLabel* waitingLabel_ = nullptr;
  // Under the status text: the port and rate the transfer uses, once they
  // are settled; after a notice of a quiet line, what to check.
  QLabel* portLabel_ = nullptr;
  QLabel* checklistLabel_ = nullptr;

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

// The port and rate the desktop program's next transfer starts from: the
// stored settings, else the first-run default port, as its settings
// dialog proposes them.
PortSettings NextTransferSettings();

// 通讯设置 on its own, outside a transfer: the same dialog on the same
// settings file. Returns whether OK stored the settings.
bool RunSerialSettings(QWidget* parent);

}  // namespace ostrel
