/*
 * Runs the record exchange with the instrument as a state machine over single bytes. RunTransfer
 * attaches the protocol to host and port, calls Start, then loops over close requests, host
 * events, the silence check, poll ticks and port notices. OnRxChar passes an arrival to the step
 * for the current state_, which does its blocking reads and writes before it names the next state.
 * Steps ask for the end through RequestClose, and ProcessCloseRequest, called from the loop,
 * carries it out. While Read blocks that loop, WhileReading keeps the cancel and silence checks
 * going.
 */
#include "link/transfer_protocol.h"

#include <algorithm>
#include <exception>

#include "base/point_record_line.h"

namespace ostrel {

namespace {

// "8 秒", "2 分 05 秒".
std::string DurationText(std::int64_t ms) {
  const std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
  if (seconds < 60) return std::to_string(seconds) + " 秒";
  // 125000 ms is 125 s, so 2 minutes with 5 seconds left over, padded to "05"; parts of a second
  // are dropped.
  const std::int64_t rest = seconds % 60;
  return std::to_string(seconds / 60) + " 分 " + (rest < 10 ? "0" : "") + std::to_string(rest) + " 秒";
}

}  // namespace

std::string WaitNoticeText(TransferWait what, std::int64_t silentMs) {
  const std::string waited = DurationText(silentMs);
  switch (what) {
    case TransferWait::FirstRecord:
      return "正在等待全站仪发送数据，已等待 " + waited + "。请在全站仪上选择发送数据并开始发送。";
    case TransferWait::NextRecord:
      return "正在等待全站仪发送下一条记录，已 " + waited + "没有收到数据。";
    case TransferWait::Payload:
      return "正在等待全站仪发送记录的其余部分，已 " + waited + "没有收到数据。";
    case TransferWait::Request:
      return "正在等待全站仪请求数据，已等待 " + waited + "。请在全站仪上选择接收数据。";
    case TransferWait::Checksum:
      return "正在等待全站仪确认刚发送的点，已 " + waited + "没有回答。";
    case TransferWait::None:
      break;
  }
  return {};
}

std::string IdleTimeoutText(TransferWait what, std::int64_t silentMs) {
  const bool sending = what == TransferWait::Request || what == TransferWait::Checksum;
  return "全站仪已 " + DurationText(silentMs) + (sending ? "没有回答" : "没有发送数据") +
         "，传输停止";
}

std::uint8_t WireChecksum(const std::uint8_t* bytes, int count) {
  unsigned sum = 0;
  // The sum keeps its low eight bits: 0xF0 and 0x20 add up to 0x110 and give 0x10. A count of 0
  // gives 0.
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum & 0xFFu);
}

// pointMode is a starting value: HeaderStep replaces pointModeCopy_ with the kind of each
// announced record, and Finished gets the last one.
TransferProtocol::TransferProtocol(TransferDirectionKind direction, bool pointMode,
                                   SerialPort& port, TransferRecords& records, TransferHost& host)
    : port_(port),
      records_(records),
      host_(host),
      direction_(direction),
      pointModeCopy_(pointMode) {}

void TransferProtocol::Start(const PortSettings& initial) {
  settings_ = initial;
  Report(TransferOutcome::UnderWay);
  host_.SetRecordCount(0);
  if (direction_ == TransferDirectionKind::Send && records_.LineCount() == 0) {
    // Nothing to send: the dialog closes again without asking for the port
    // settings, opening the port or exchanging a byte.
    phase_ = TransferPhase::WithoutPort;
    Report(TransferOutcome::NothingToSend);
    RequestClose();
    return;
  }
  host_.RunPortSettings(settings_);

  if (!port_.Open(settings_)) {
    host_.ShowPortWarning();
    // Nothing is being read or sent, so the dialog may close; without this
    // the close query would refuse and the dialog could never be left.
    phase_ = TransferPhase::WithoutPort;
    Report(TransferOutcome::PortNotOpened);
    RequestClose();
    return;
  }
  port_.ClearBuffer(true, true);
  cancelRequested_ = false;
  // Silence counts from here, so the time spent in the port settings does not use up the idle
  // limit.
  lastHeardMs_ = host_.Clock().NowMs();
  idleTimeoutMs_ = host_.IdleTimeoutMs();
  if (direction_ == TransferDirectionKind::Send) {
    sendIndex_ = 0;
    pollByte_ = kPollByte;
    phase_ = TransferPhase::Polling;
    state_ = TransferState::AwaitRequest;
  } else {
    phase_ = TransferPhase::Open;
    state_ = TransferState::AwaitHeader;
    records_.ReceiveStarting();
  }
}

void TransferProtocol::OnRxChar(int count) {
  if (Closed() || count <= 0) return;
  Heard();
  // Each step sets Busy on entry, so a notice arriving while one still runs cannot start a second.
  // After the last exchange Busy remains, and further arrivals are ignored until the close.
  switch (state_) {
    case TransferState::AwaitHeader: HeaderStep(count); break;
    case TransferState::AwaitRequest: RequestStep(count); break;
    case TransferState::AwaitChecksum: ChecksumStep(count); break;
    case TransferState::Busy: break;
  }
}

void TransferProtocol::OnLineError() {
  if (Closed()) return;
  Report(TransferOutcome::LineError);
  host_.DisplayWait(kDisplayWaitMs);
  RequestClose();
}

void TransferProtocol::OnPollTick() {
  if (phase_ != TransferPhase::Polling) return;
  // Whatever arrived before this poll is dropped, so that it cannot pass for the answer to it.
  port_.ClearBuffer(true, true);
  port_.WriteByte(pollByte_);
}

void TransferProtocol::CancelButton() {
  // The flag outlives a refused close request; the steps test it and ask again at a point where
  // the transfer can stop.
  cancelRequested_ = true;
  RequestClose();
}

void TransferProtocol::ProcessCloseRequest() {
  if (!closeRequested_ || Closed()) return;
  closeRequested_ = false;
  if (!CloseAllowed()) return;  // refused, and not remembered
  // The phase changes before the host runs its events, so that notices or close requests arriving
  // in them find the transfer closed.
  phase_ = PortOpened() ? TransferPhase::Closed : TransferPhase::ClosedWithoutPort;
  // A cancel tells its outcome only when nothing else ended the transfer.
  if (cancelRequested_ && outcome_ == TransferOutcome::UnderWay) {
    Report(idleTimedOut_ ? TransferOutcome::TimedOut : TransferOutcome::Cancelled);
  }
  host_.ProcessEvents();
  host_.DisplayWait(kDisplayWaitMs);
  records_.Finished(pointModeCopy_);
}

void TransferProtocol::Heard() {
  lastHeardMs_ = host_.Clock().NowMs();
  nextNoticeMs_ = kFirstWaitNoticeMs;
  if (noticeGiven_) {
    noticeGiven_ = false;
    host_.WaitNotice(TransferWait::None, 0);
  }
}

TransferWait TransferProtocol::Waiting() const {
  if (phase_ == TransferPhase::InRecord) {
    // While sending, InRecord means this side is writing, so no silence is held against the
    // instrument.
    return direction_ == TransferDirectionKind::Receive ? TransferWait::Payload : TransferWait::None;
  }
  if (phase_ != TransferPhase::Polling && phase_ != TransferPhase::Open) return TransferWait::None;
  switch (state_) {
    case TransferState::AwaitHeader:
      return recordCount_ == 0 ? TransferWait::FirstRecord : TransferWait::NextRecord;
    case TransferState::AwaitRequest: return TransferWait::Request;
    case TransferState::AwaitChecksum: return TransferWait::Checksum;
    case TransferState::Busy: break;
  }
  return TransferWait::None;
}

void TransferProtocol::CheckSilence() {
  const TransferWait what = Waiting();
  if (what == TransferWait::None || idleTimedOut_) return;
  const std::int64_t silent = host_.Clock().NowMs() - lastHeardMs_;
  if (idleTimeoutMs_ > 0 && silent >= idleTimeoutMs_) {
    // Set before CancelButton so that ProcessCloseRequest reports a time-out and not a cancel; it
    // also makes later checks return early.
    idleTimedOut_ = true;
    host_.IdleTimedOut(what, silent);
    CancelButton();
    return;
  }
  // When a check comes late and several notice times have passed, the loop below skips them, so
  // one notice is given and not a row of them.
  if (silent < nextNoticeMs_) return;
  host_.WaitNotice(what, silent);
  noticeGiven_ = true;
  while (nextNoticeMs_ <= silent) nextNoticeMs_ += kWaitNoticeEveryMs;
}

bool TransferProtocol::WhileReading() {
  CheckSilence();
  if (!cancelRequested_) host_.LookForCancel();
  return cancelRequested_;
}

void TransferProtocol::Report(TransferOutcome outcome, std::string_view failure) {
  outcome_ = outcome;
  host_.ShowOutcome(outcome, failure);
}

void TransferProtocol::Count() {
  ++recordCount_;
  host_.SetRecordCount(recordCount_);
}

void TransferProtocol::HeaderStep(int count) {
  state_ = TransferState::Busy;
  // A type byte is expected alone; a longer arrival is dropped without an answer, and the wait for
  // a header starts over.
  if (count > 1) {
    port_.ClearBuffer(true, true);
    state_ = TransferState::AwaitHeader;
    return;
  }
  if (EndedByCancel()) return;
  std::uint8_t type = 0;
  if (port_.Read(&type, 1) != 1) {
    state_ = TransferState::AwaitHeader;
    return;
  }
  if (type == kEndByte) {
    Report(TransferOutcome::ReceiveEnded);
    RequestClose();
    return;
  }
  const std::optional<TransferKind> kind = records_.FindKind(type);
  if (!kind) {
    port_.ClearBuffer(true, true);
    state_ = TransferState::AwaitHeader;
    return;
  }
  pointModeCopy_ = kind->pointKind;
  records_.Announced(*kind);
  // The input is cleared before 0xBB goes out, not after: an instrument
  // that answers at once may have its payload on the way before a clear
  // behind the write, which would throw it away and leave the read to
  // wait out its time-out.
  port_.ClearBuffer(true, false);
  port_.WriteByte(kAnswerTypeAccepted);
  RecordStep(*kind);
}

void TransferProtocol::RecordStep(const TransferKind& kind) {
  phase_ = TransferPhase::InRecord;
  // One extra byte is read for the checksum, so n may reach the buffer size less one. A 32-byte
  // payload reads 33 bytes and finds its checksum at index 32.
  const int n = std::clamp(kind.payloadLength, 0, static_cast<int>(recordBuffer_.size()) - 1);
  const int got = port_.Read(recordBuffer_.data(), n + 1);
  if (got < n + 1) {
    port_.WriteByte(kAnswerRejected);
    state_ = TransferState::AwaitHeader;
    phase_ = TransferPhase::Open;
    return;
  }
  std::uint8_t reply = kAnswerRejected;
  if (WireChecksum(recordBuffer_.data(), n) == recordBuffer_[static_cast<std::size_t>(n)]) {
    // The checksum's place becomes a zero behind the payload handed to Accept.
    recordBuffer_[static_cast<std::size_t>(n)] = 0;
    try {
      // Accept runs before the answer goes out, so the instrument hears of success only once the
      // record is kept.
      records_.Accept(kind, recordBuffer_.data());
    } catch (const std::exception& error) {
      // The record could not be kept as promised (its journal cannot be
      // written): it is not acknowledged, and the receive ends here.
      port_.WriteByte(kAnswerRejected);
      Report(TransferOutcome::RecordNotKept, error.what());
      host_.DisplayWait(kDisplayWaitMs);
      phase_ = TransferPhase::Open;
      state_ = TransferState::AwaitHeader;
      RequestClose();
      return;
    }
    Count();
    reply = kAnswerAccepted;
    if (kind.pointKind) {
      ++pointsReceived_;
      const std::size_t held = records_.LineCount();
      // Told once, at the first point past kMaxPoints; that point is still accepted.
      if (!limitReported_ && held > static_cast<std::size_t>(kMaxPoints)) {
        limitReported_ = true;
        host_.PointLimitPassed(static_cast<std::int32_t>(held));
      }
    }
    records_.Acknowledging();
  }
  port_.WriteByte(reply);
  phase_ = TransferPhase::Open;
  state_ = TransferState::AwaitHeader;
}

bool TransferProtocol::EndedByCancel() {
  host_.ProcessEvents();
  if (!cancelRequested_) return false;
  // The end byte tells the instrument to stop. The caller returns with state_ still Busy, so later
  // arrivals start no new step.
  port_.WriteByte(kEndByte);
  RequestClose();
  return true;
}

// More than one byte where one was expected: drop them and offer again.
void TransferProtocol::Burst() {
  // sendIndex_ is untouched, so the next request gets the current line again, also when the burst
  // came in place of a checksum.
  port_.ClearBuffer(true, true);
  port_.WriteByte(kAnswerRejected);
  host_.Clock().Sleep(kRetryPauseMs);
  port_.WriteByte(kPollByte);
  state_ = TransferState::AwaitRequest;
}

void TransferProtocol::RequestStep(int count) {
  state_ = TransferState::Busy;
  // The poll timer stops at the first answer, never to start again in this
  // transfer.
  if (phase_ == TransferPhase::Polling) phase_ = TransferPhase::Open;
  if (count > 1) {
    Burst();
    return;
  }
  if (EndedByCancel()) return;
  std::uint8_t request = 0;
  if (port_.Read(&request, 1) != 1) {
    state_ = TransferState::AwaitRequest;
    return;
  }
  if (request == kRequestCoded || request == kRequestFixedText) {
    port_.ClearBuffer(true, true);
    SendPoint(request == kRequestCoded ? 32 : 49);
    return;
  }
  // Another byte gets a new poll from here, because the poll timer no longer runs.
  port_.WriteByte(kPollByte);
  port_.ClearBuffer(true, false);
  state_ = TransferState::AwaitRequest;
}

void TransferProtocol::SendPoint(int length) {
  if (sendIndex_ < 0 || static_cast<std::size_t>(sendIndex_) >= records_.LineCount()) {
    // A request with no line left to answer it (the job was emptied under
    // the transfer): the end byte tells the instrument there is no more.
    port_.WriteByte(kEndByte);
    Report(TransferOutcome::SendDone);
    RequestClose();
    return;
  }
  phase_ = TransferPhase::InRecord;
  const std::string& line = records_.Line(static_cast<std::size_t>(sendIndex_));
  if (length == 32) {
    // The spare last byte is sent as zero (it counts in the checksum).
    recordBuffer_[31] = 0;
    records_.BuildCoded(line, recordBuffer_.data());
  } else {
    records_.BuildFixedText(line, recordBuffer_.data());
  }
  sentLength_ = length;
  // Kept behind the record but not sent: Write passes length bytes, and the instrument must return
  // the sum it worked out. For 32 bytes, 0 to 31 go out and index 32 waits for ChecksumStep.
  recordBuffer_[static_cast<std::size_t>(length)] = WireChecksum(recordBuffer_.data(), length);
  port_.Write(recordBuffer_.data(), length);
  phase_ = TransferPhase::Open;
  state_ = TransferState::AwaitChecksum;
}

void TransferProtocol::ChecksumStep(int count) {
  state_ = TransferState::Busy;
  if (count > 1) {
    Burst();
    return;
  }
  std::uint8_t answer = 0;
  if (port_.Read(&answer, 1) != 1) {
    state_ = TransferState::AwaitChecksum;
    return;
  }
  // A match moves on to the next line. Otherwise sendIndex_ stays, and the same line goes out
  // again at the next request.
  if (answer == recordBuffer_[static_cast<std::size_t>(sentLength_)]) {
    port_.ClearBuffer(true, true);
    ++sendIndex_;
    port_.WriteByte(kAnswerAccepted);
    Count();
    if (static_cast<std::size_t>(sendIndex_) >= records_.LineCount()) {
      port_.WriteByte(kEndByte);
      Report(TransferOutcome::SendDone);
      host_.DisplayWait(kDisplayWaitMs);
      RequestClose();
      return;
    }
  } else {
    port_.WriteByte(kAnswerRejected);
    host_.Clock().Sleep(kRetryPauseMs);
  }
  host_.ProcessEvents();
  if (cancelRequested_) {
    // Cancelled between two points: the dialog closes without an end byte.
    RequestClose();
    return;
  }
  // Invites the next request; the poll timer stopped at the first answer and will not do it.
  port_.WriteByte(kPollByte);
  state_ = TransferState::AwaitRequest;
}

void RunTransfer(TransferProtocol& protocol, SerialPort& port, TransferHost& host,
                 const PortSettings& initial) {
  constexpr int kIdleWaitMs = 50;  // how often a quiet loop looks at the host
  host.Attach(&protocol);
  port.SetNotices(&protocol);
  port.SetReadWatch([&protocol] { return protocol.WhileReading(); });
  protocol.Start(initial);
  std::int64_t nextTick = host.Clock().NowMs() + kPollIntervalMs;
  while (true) {
    // Start may already have asked to close, with no port open; the loop then ends before it polls
    // or waits for notices.
    protocol.ProcessCloseRequest();
    if (protocol.Closed()) break;
    host.ProcessEvents();
    protocol.CheckSilence();
    // Events or the silence check may have asked for the end; looking again spares a wait in
    // PumpNotices.
    protocol.ProcessCloseRequest();
    if (protocol.Closed()) break;

    int wait = kIdleWaitMs;
    if (protocol.PollTimerRunning()) {
      const std::int64_t now = host.Clock().NowMs();
      if (now >= nextTick) {
        protocol.OnPollTick();
        // Counted from now, not from the missed tick, so a delayed loop sends one poll and no
        // burst to catch up.
        nextTick = now + kPollIntervalMs;
        continue;
      }
      // A tick due in 20 ms shortens the 50 ms wait to 20.
      wait = static_cast<int>(std::min<std::int64_t>(wait, nextTick - now));
    }
    port.PumpNotices(wait);
  }
  // Notices and the watch refer to protocol, so both are taken away before the port closes and the
  // caller may destroy it.
  port.SetNotices(nullptr);
  port.SetReadWatch({});
  port.Close();
  host.Attach(nullptr);
}

}  // namespace ostrel
