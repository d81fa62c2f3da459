#pragma once
// The transfer dialog's byte protocol with the instrument, as a state
// machine fed by the port's notices, the poll timer and the cancel button.
//
// Receiving: the instrument announces each record by its type byte, the
// program answers 0xBB, reads payload and checksum and answers 0x00 (kept)
// or 0xFF (dropped); 0xEE from the instrument ends the transfer.
// Sending: the program polls 0xAA until the instrument asks for a point
// (0xBB: 32-byte form, 0xB7: 49-byte form), writes it, and compares the
// checksum the instrument answers; 0xEE after the last point.
//
// Everything that touches the window or time (labels, message box, letting
// pending events run, the clock) goes through TransferHost, so the whole
// protocol runs in tests without a window and without waiting. How the
// transfer stands and how it ended is a TransferOutcome; each face (the
// dialog, the command-line tool) words it itself.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/serial_port.h"
#include "link/transfer_clock.h"

namespace ostrel {

class TransferProtocol;

inline constexpr std::uint8_t kAnswerTypeAccepted = 0xBB;
inline constexpr std::uint8_t kAnswerAccepted = 0x00;
inline constexpr std::uint8_t kAnswerRejected = 0xFF;
inline constexpr std::uint8_t kEndByte = 0xEE;
inline constexpr std::uint8_t kPollByte = 0xAA;
inline constexpr std::uint8_t kRequestCoded = 0xBB;      // send a 32-byte point
inline constexpr std::uint8_t kRequestFixedText = 0xB7;  // send a 49-byte point

inline constexpr int kPollIntervalMs = 100;
inline constexpr int kRetryPauseMs = 100;
inline constexpr int kDisplayWaitMs = 2000;

// Display texts (UTF-8): the dialog's words for the outcomes, and its
// other texts.
inline constexpr std::string_view kTextTransferring = "正在与全站仪转输数据，请稍候...";
inline constexpr std::string_view kTextReceiveEnded = "数据转输终止!";
inline constexpr std::string_view kTextSendDone = "数据传输结束!";
inline constexpr std::string_view kTextLineError = "通讯错误!请重新连接！";
inline constexpr std::string_view kTextPortWarning = "无法打开串口！程序无法正常运行！";
inline constexpr std::string_view kCaptionWarning = "警告";
inline constexpr std::string_view kTextRecordsLabel = "已传输记录数";
inline constexpr std::string_view kTransferCaption = "数据传输";

enum class TransferState { Busy, AwaitHeader, AwaitRequest, AwaitChecksum };

// What a transfer waits for from the instrument while the line is quiet.
enum class TransferWait {
  None,         // nothing (any more): something came, or no wait is on
  FirstRecord,  // receive: the instrument has sent no record yet
  NextRecord,   // receive: the next record or the end byte
  Payload,      // receive: the rest of a record whose type byte came
  Request,      // send: the instrument asking for a point
  Checksum,     // send: the instrument's answer to the point just sent
};

// A quiet line is told after this long, and again every so often after.
inline constexpr int kFirstWaitNoticeMs = 5000;
inline constexpr int kWaitNoticeEveryMs = 10000;

// The word about a wait (UTF-8): what is awaited, for how long already,
// and what the user can do.
std::string WaitNoticeText(TransferWait what, std::int64_t silentMs);
// Said when a transfer ended because the line stayed quiet too long (a
// clause, without the final stop).
std::string IdleTimeoutText(TransferWait what, std::int64_t silentMs);

// How a transfer stands, and once it has ended, how. The protocol reports
// each change to its host; the last one is how the transfer ended.
enum class TransferOutcome {
  UnderWay,       // started (the dialog's "正在与全站仪转输数据，请稍候...")
  ReceiveEnded,   // the instrument sent its end byte
  SendDone,       // the end byte went out after the last point (or in answer
                  // to a request when no line was left)
  LineError,      // the port reported a line error
  RecordNotKept,  // a record could not be kept as promised (its journal could
                  // not be written): it was not acknowledged, the receive ended
  Cancelled,      // the cancel button ended the transfer before any of the above
  TimedOut,       // the line stayed quiet past the host's IdleTimeoutMs, which
                  // ended the transfer as the cancel button does
  PortNotOpened,  // the port would not open
  NothingToSend,  // a send of a job without lines: no port, no byte
};

// Where a transfer stands as the dialog sees it: whether the port is open,
// whether the poll timer runs, whether a close would be let through now.
enum class TransferPhase {
  NotStarted,    // the dialog is not shown yet: a close is refused
  WithoutPort,   // Start ended before the port opened (nothing to send, or it
                 // would not open): only the close is left
  Polling,       // a send with the port open, 0xAA on every poll tick until
                 // the instrument first answers
  Open,          // the port is open and no record is on the wire
  InRecord,      // a record is on the wire: a close is refused
  Closed,        // the dialog closed after the port had opened
  ClosedWithoutPort,
};

// One entry of the record-kind table as the protocol needs it.
struct TransferKind {
  std::uint8_t typeByte = 0;
  int payloadLength = 0;
  bool pointKind = false;
};

// Checksum of the wire: the low 8 bits of the sum of the bytes.
std::uint8_t WireChecksum(const std::uint8_t* bytes, int count);

// The sink and source of a transfer: what the records mean (the kind table,
// what an accepted payload becomes, how a line becomes a record to send) and
// where they go to and come from. The protocol knows bytes only; the
// document side implements this over the job.
class TransferRecords {
 public:
  virtual ~TransferRecords() = default;
  virtual std::optional<TransferKind> FindKind(std::uint8_t typeByte) const = 0;
  // A receive has opened its port: what an earlier one left goes.
  virtual void ReceiveStarting() {}
  // The instrument announced a record of this kind (before its payload).
  virtual void Announced(const TransferKind& /*kind*/) {}
  // `payload` holds the payload and a zero byte behind it. A failure it
  // throws leaves the record unacknowledged and ends the receive.
  virtual void Accept(const TransferKind& kind, const std::uint8_t* payload) = 0;
  // The acknowledgement of the record just accepted is about to be sent.
  virtual void Acknowledging() {}
  // Lines held now (received so far, or left to send), read afresh at each
  // step: the lines may change while the dialog runs.
  virtual std::size_t LineCount() const = 0;
  // One of the LineCount() lines, for a send.
  virtual const std::string& Line(std::size_t index) const = 0;
  // The dialog closed; `pointMode` is what the records received made of the
  // job's mode (unchanged when none was announced).
  virtual void Finished(bool /*pointMode*/) {}
  // Fills the first 32 (coded) or 49 (fixed text) bytes of `buffer`.
  virtual void BuildCoded(const std::string& line, std::uint8_t* buffer) = 0;
  virtual void BuildFixedText(const std::string& line, std::uint8_t* buffer) = 0;
};

// The window and the clock, as the protocol uses them.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  // The settings dialog run before the port opens; it may change `settings`.
  virtual void RunPortSettings(PortSettings& settings) = 0;
  // The message box "无法打开串口！程序无法正常运行！" (caption "警告").
  virtual void ShowPortWarning() = 0;
  // The transfer's outcome changed. `failure` holds the words of what went
  // wrong (UTF-8) for RecordNotKept, and is empty otherwise.
  virtual void ShowOutcome(TransferOutcome outcome, std::string_view failure) = 0;
  virtual void SetRecordCount(std::int32_t count) = 0;
  // Let pending interface events run; a press of the cancel button is seen
  // here (the host then calls TransferProtocol::CancelButton).
  virtual void ProcessEvents() = 0;
  // A wait that only lets the user read the outcome (2000 ms).
  virtual void DisplayWait(int ms) = 0;
  // The poll timer's time; the protocol's pauses (100 ms before a new 0xAA)
  // sleep on it.
  virtual TransferClock& Clock() = 0;
  // Received records passed the points a job holds (called once, when the
  // first point beyond the bound has been accepted).
  virtual void PointLimitPassed(std::int32_t /*points*/) {}
  // The protocol this host serves while a transfer runs (null afterwards),
  // so that a cancel press can reach it.
  virtual void Attach(TransferProtocol* /*protocol*/) {}
  // The line has been quiet for `silentMs` while the transfer waits for
  // `what`: called once kFirstWaitNoticeMs have passed and every
  // kWaitNoticeEveryMs after; TransferWait::None when the quiet ended.
  virtual void WaitNotice(TransferWait /*what*/, std::int64_t /*silentMs*/) {}
  // How long a quiet line is waited for before the transfer ends as a
  // cancel would end it; 0 (the default) waits for ever.
  virtual std::int64_t IdleTimeoutMs() const { return 0; }
  // The transfer ends for that reason (called once, before its cancel).
  virtual void IdleTimedOut(TransferWait /*what*/, std::int64_t /*silentMs*/) {}
  // Asked while a record step waits for the line, where no interface events
  // run: a host whose cancel comes without them (a signal on the command
  // line) passes it on here.
  virtual void LookForCancel() {}
};

enum class TransferDirectionKind { Receive, Send };

class TransferProtocol : public SerialNotices {
 public:
  // `pointMode`: the job's mode as the transfer starts; a receive changes it
  // by the kinds announced and hands it back through TransferRecords::Finished.
  TransferProtocol(TransferDirectionKind direction, bool pointMode, SerialPort& port,
                   TransferRecords& records, TransferHost& host);

  // The dialog is shown: settings dialog, open the port, start. A send of a
  // job without lines ends here: no settings dialog, no port, no byte.
  void Start(const PortSettings& initial);

  // Notices (SerialNotices) and the dialog's other events.
  void OnRxChar(int count) override;
  void OnLineError() override;
  void OnPollTick();
  // The cancel button: asks for a cancel and for the dialog to close.
  void CancelButton();
  // Runs a pending close request through the close query (the modal loop
  // does this after every event); a refused request is dropped.
  void ProcessCloseRequest();
  // Looks at how long the line has been quiet: tells the host when a word
  // about the wait is due, and past the host's idle time-out ends the
  // transfer as the cancel button does. The modal loop calls it as it waits.
  void CheckSilence();
  // The port's read watch while a record step waits for the line: the same
  // look, and a cancel asked for meanwhile. True ends the read.
  bool WhileReading();
  // What the transfer now waits for from the instrument.
  TransferWait Waiting() const;
  bool IdleTimedOut() const { return idleTimedOut_; }

  bool Closed() const {
    return phase_ == TransferPhase::Closed || phase_ == TransferPhase::ClosedWithoutPort;
  }
  bool PollTimerRunning() const { return phase_ == TransferPhase::Polling; }
  // The port was opened (it stays true once the dialog has closed).
  bool PortOpened() const {
    return phase_ == TransferPhase::Polling || phase_ == TransferPhase::Open ||
           phase_ == TransferPhase::InRecord || phase_ == TransferPhase::Closed;
  }
  const PortSettings& Settings() const { return settings_; }

  TransferState State() const { return state_; }
  bool CloseAllowed() const {
    return phase_ != TransferPhase::NotStarted && phase_ != TransferPhase::InRecord;
  }
  bool CancelRequested() const { return cancelRequested_; }
  std::int32_t RecordCount() const { return recordCount_; }
  std::int32_t SendIndex() const { return sendIndex_; }
  std::uint8_t PollByte() const { return pollByte_; }
  bool PointModeCopy() const { return pointModeCopy_; }
  const std::array<std::uint8_t, 64>& RecordBuffer() const { return recordBuffer_; }
  int SentLength() const { return sentLength_; }
  // Points received in this transfer (point records accepted).
  std::int32_t PointsReceived() const { return pointsReceived_; }
  TransferOutcome Outcome() const { return outcome_; }

 private:
  void HeaderStep(int count);
  void RecordStep(const TransferKind& kind);
  void RequestStep(int count);
  // Writes the point at the send index; with no line there, the end byte.
  void SendPoint(int length);
  void ChecksumStep(int count);
  void Burst();
  // Lets pending events run; a cancel pressed meanwhile ends the transfer
  // here with the end byte and a close request. True when it did.
  bool EndedByCancel();
  void RequestClose() { closeRequested_ = true; }
  void Report(TransferOutcome outcome, std::string_view failure = {});
  void Count();
  // Something came from the instrument: the quiet, and any word about it, ends.
  void Heard();

  SerialPort& port_;
  TransferRecords& records_;
  TransferHost& host_;
  TransferDirectionKind direction_;
  PortSettings settings_;

  TransferState state_ = TransferState::Busy;
  TransferPhase phase_ = TransferPhase::NotStarted;
  TransferOutcome outcome_ = TransferOutcome::UnderWay;
  // These three stand beside the phase: a cancel press and a close request
  // may come in any phase (and a close refused is dropped while the cancel
  // is acted on at the next step), and the point limit is told once.
  bool cancelRequested_ = false;
  bool closeRequested_ = false;
  bool limitReported_ = false;
  std::int32_t recordCount_ = 0;
  std::int32_t sendIndex_ = 0;
  std::uint8_t pollByte_ = 0;
  bool pointModeCopy_;
  std::array<std::uint8_t, 64> recordBuffer_{};
  int sentLength_ = 0;
  std::int32_t pointsReceived_ = 0;
  // The quiet line: since when (host clock), the silence at which the next
  // word about it is due, whether one was given, the host's limit.
  std::int64_t lastHeardMs_ = 0;
  std::int64_t nextNoticeMs_ = kFirstWaitNoticeMs;
  bool noticeGiven_ = false;
  std::int64_t idleTimeoutMs_ = 0;
  bool idleTimedOut_ = false;
};

// The modal run of the dialog: starts the protocol and feeds it notices,
// poll ticks and close requests until it closes, then closes the port.
// The host's ProcessEvents runs between events (it is where a cancel press
// is noticed).
void RunTransfer(TransferProtocol& protocol, SerialPort& port, TransferHost& host,
                 const PortSettings& initial);

}  // namespace ostrel
