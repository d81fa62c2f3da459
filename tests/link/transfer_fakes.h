#pragma once
// A scripted serial port, a host with a fake clock and a stand-in record
// table, for running the transfer protocol without a port or a window.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/job.h"
#include "document/transfer_commands.h"
#include "link/transfer_protocol.h"

namespace ostrel::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A payload of `n` bytes followed by its checksum (or the checksum + delta).
inline std::string PayloadWithSum(int n, std::uint8_t seed, int delta = 0) {
  std::string s;
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(seed + i * 7);
    s.push_back(static_cast<char>(b));
    sum += b;
  }
  s.push_back(static_cast<char>((sum + static_cast<unsigned>(delta)) & 0xFF));
  return s;
}

// Time that moves only when the protocol sleeps on it or the test moves it.
class FakeClock : public TransferClock {
 public:
  std::int64_t now = 0;
  std::vector<int> sleeps;
  std::int64_t NowMs() override { return now; }
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
};

class ScriptedPort : public SerialPort {
 public:
  // What waits in the input queue now.
  std::string input;
  // Bytes that arrive while a Read waits, one chunk per arrival.
  std::deque<std::string> duringRead;
  // Arrivals handed out by PumpNotices one after another once the input is
  // empty (the instrument's next bytes).
  std::deque<std::string> arrivals;
  // Called after every write with the bytes written (an instrument that
  // answers); it may push to `arrivals` or `duringRead`.
  std::function<void(const std::string&)> onWrite;
  bool openFails = false;
  bool lineErrorPending = false;

  // Everything the program did to the port, in order: "W xx" per byte
  // written, "C in", "C out", "C in out", "R n" per read.
  std::vector<std::string> log;
  std::string written;
  PortSettings openedWith;
  bool open = false;
  bool everOpened = false;

  bool Open(const PortSettings& settings) override {
    openedWith = settings;
    if (openFails) return false;
    open = everOpened = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }

  int Read(std::uint8_t* buffer, int count) override {
    log.push_back("R " + std::to_string(count));
    while (static_cast<int>(input.size()) < count && !duringRead.empty()) {
      input += duringRead.front();
      duringRead.pop_front();
    }
    const int n = std::min(count, static_cast<int>(input.size()));
    if (n < count && readsWait && clock != nullptr) {
      // A read the instrument leaves short waits out its time-out on the
      // host's clock: the gap after the last byte, or the whole read's
      // time-out while its watch is asked every kReadWatchMs.
      if (n > 0) {
        clock->now += kReadIntervalTimeoutMs;
      } else {
        const std::int64_t until = clock->now + kReadTotalTimeoutMs + kReadPerByteTimeoutMs * count;
        while (clock->now < until) {
          clock->now += kReadWatchMs;
          if (ReadWatchSaysStop()) break;
        }
      }
    }
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>(input[static_cast<std::size_t>(i)]);
    input.erase(0, static_cast<std::size_t>(n));
    return n;
  }
  void Write(const std::uint8_t* bytes, int count) override {
    std::string chunk(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    for (unsigned char b : chunk) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "W %02X", b);
      log.emplace_back(hex);
    }
    written += chunk;
    if (onWrite) onWrite(chunk);
  }
  void ClearBuffer(bool in, bool out) override {
    if (in) input.clear();
    log.push_back(std::string("C") + (in ? " in" : "") + (out ? " out" : ""));
  }
  int BytesWaiting() override { return static_cast<int>(input.size()); }
  void SetNotices(SerialNotices* notices) override { notices_ = notices; }
  bool PumpNotices(int timeoutMs) override {
    pumpedMs += timeoutMs;
    if (!notices_) return false;
    if (lineErrorPending) {
      lineErrorPending = false;
      notices_->OnLineError();
      return true;
    }
    if (input.empty() && !arrivals.empty()) {
      input = arrivals.front();
      arrivals.pop_front();
    }
    if (input.empty()) {
      if (clock) clock->now += timeoutMs;
      if (idleLimit-- <= 0) notices_->OnLineError();  // a script that ran dry ends the run
      return false;
    }
    notices_->OnRxChar(static_cast<int>(input.size()));
    return true;
  }

  // Bytes written as a hex string "AA BB ..." (for readable expectations).
  std::string WrittenHex() const {
    std::string s;
    for (unsigned char b : written) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      if (!s.empty()) s += ' ';
      s += hex;
    }
    return s;
  }

  std::int64_t pumpedMs = 0;
  int idleLimit = 1000;
  // Whether a short read waits (on `clock`) as a real port's would.
  bool readsWait = false;
  // The host's clock, moved on while nothing arrives.
  FakeClock* clock = nullptr;

 private:
  SerialNotices* notices_ = nullptr;
};

class FakeHost : public TransferHost {
 public:
  std::vector<TransferOutcome> outcomes;
  std::string failure;  // the words of the last RecordNotKept
  std::int32_t shownCount = -1;
  int portWarnings = 0;
  int processEventsCalls = 0;
  std::vector<int> displayWaits;
  FakeClock clock;
  std::int32_t limitPassedAt = -1;
  // The words about waits, in order: what was awaited and the silence.
  std::vector<std::pair<TransferWait, std::int64_t>> waitNotices;
  std::int64_t idleTimeoutMs = 0;
  int idleTimeouts = 0;
  // Run on every ProcessEvents (a test presses cancel from here).
  std::function<void(int call)> onProcessEvents;
  // Run where a record step looks for a cancel without running events.
  std::function<void()> onLookForCancel;
  std::function<void(PortSettings&)> onSettings;

  void RunPortSettings(PortSettings& settings) override {
    if (onSettings) onSettings(settings);
  }
  void ShowPortWarning() override { ++portWarnings; }
  void ShowOutcome(TransferOutcome outcome, std::string_view words) override {
    outcomes.push_back(outcome);
    if (outcome == TransferOutcome::RecordNotKept) failure = std::string(words);
  }
  void SetRecordCount(std::int32_t count) override { shownCount = count; }
  void ProcessEvents() override {
    ++processEventsCalls;
    if (onProcessEvents) onProcessEvents(processEventsCalls);
  }
  void DisplayWait(int ms) override {
    displayWaits.push_back(ms);
    clock.now += ms;
  }
  TransferClock& Clock() override { return clock; }
  void PointLimitPassed(std::int32_t points) override { limitPassedAt = points; }
  void WaitNotice(TransferWait what, std::int64_t silentMs) override {
    waitNotices.emplace_back(what, silentMs);
  }
  std::int64_t IdleTimeoutMs() const override { return idleTimeoutMs; }
  void IdleTimedOut(TransferWait, std::int64_t) override { ++idleTimeouts; }
  void LookForCancel() override {
    if (onLookForCancel) onLookForCancel();
  }
};

// The eight record kinds with their lengths; accepted payloads become a
// line naming the kind and the payload's first byte, raw blocks also go to
// the raw stream. Sent records are the line's bytes, padded with '.'.
class FakeRecords : public JobTransferSink {
 public:
  using JobTransferSink::JobTransferSink;
  std::optional<TransferKind> FindKind(std::uint8_t type) const override {
    static const TransferKind kinds[] = {{0xAA, 32, true},  {0xAF, 51, false}, {0x06, 53, true},
                                         {0xA0, 56, false}, {0xA1, 47, false}, {0xA2, 39, false},
                                         {0xA3, 56, false}, {0xA8, 42, false}};
    for (const auto& k : kinds) {
      if (k.typeByte == type) return k;
    }
    return std::nullopt;
  }
  void Accept(const TransferKind& kind, const std::uint8_t* payload) override {
    Job& job = job_;
    char line[32];
    std::snprintf(line, sizeof line, "%02X:%02X", kind.typeByte, payload[0]);
    job.JobLines.emplace_back(line);
    if (kind.typeByte == 0xA8) job.RawStream.append(reinterpret_cast<const char*>(payload), 42);
    zeroBehind.push_back(payload[kind.payloadLength]);
  }
  void BuildCoded(const std::string& line, std::uint8_t* buffer) override { Fill(line, buffer, 31); }
  void BuildFixedText(const std::string& line, std::uint8_t* buffer) override { Fill(line, buffer, 49); }

  static std::string Record(const std::string& line, int length) {
    std::string s = line.substr(0, static_cast<std::size_t>(std::min<int>(length, static_cast<int>(line.size()))));
    const int filled = length == 32 ? 31 : length;
    s.resize(static_cast<std::size_t>(filled), '.');
    if (length == 32) s.push_back('\0');
    return s;
  }

  std::vector<std::uint8_t> zeroBehind;

 private:
  static void Fill(const std::string& line, std::uint8_t* buffer, int n) {
    for (int i = 0; i < n; ++i) {
      buffer[i] = static_cast<std::uint8_t>(i < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(i)] : '.');
    }
  }
};

// The protocol over the job, as the transfer dialog makes it.
inline std::unique_ptr<TransferProtocol> MakeProtocol(Job& job, SerialPort& port,
                                                      TransferRecords& records, TransferHost& host) {
  return std::unique_ptr<TransferProtocol>(new TransferProtocol(MakeJobProtocol(job, port, records, host)));
}

inline std::uint8_t Sum(const std::string& bytes) {
  return WireChecksum(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

inline std::string WithSum(const std::string& payload) { return payload + static_cast<char>(Sum(payload)); }

// An instrument on `port` that announces each record (type byte, payload) once,
// the payload with its checksum following when the program reads it, and
// ends with 0xEE. Each answer of 0x00 or 0xFF brings on the next record;
// `acknowledged` runs at each 0x00 first.
inline void PlayRecords(ScriptedPort& port, const std::vector<std::pair<int, std::string>>& records,
                        std::function<void()> acknowledged = {}) {
  auto pending = std::make_shared<std::deque<std::pair<int, std::string>>>(records.begin(), records.end());
  auto next = [&port, pending] {
    if (pending->empty()) {
      port.arrivals.push_back(Bytes({0xEE}));
      return;
    }
    port.arrivals.push_back(Bytes({pending->front().first}));
    port.duringRead.push_back(WithSum(pending->front().second));
    pending->pop_front();
  };
  next();
  port.onWrite = [next, acknowledged = std::move(acknowledged)](const std::string& w) {
    if (w == Bytes({0x00}) && acknowledged) acknowledged();
    if (w == Bytes({0x00}) || w == Bytes({0xFF})) next();
  };
}

}  // namespace ostrel::test
