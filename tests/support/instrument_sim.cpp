#include "support/instrument_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace ostrel::test {

namespace {

constexpr std::uint8_t kEnd = 0xEE;
constexpr std::uint8_t kTypeAccepted = 0xBB;
constexpr std::uint8_t kAccepted = 0x00;
constexpr std::uint8_t kRejected = 0xFF;
constexpr std::uint8_t kPoll = 0xAA;
constexpr std::uint8_t kNoise = 0x55;  // in no table of the protocol

constexpr int kMaxTries = 20;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint8_t Checksum(const std::string& bytes) {
  unsigned sum = 0;
  for (unsigned char b : bytes) sum += b;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

}  // namespace

InstrumentSim::InstrumentSim() {
  // Close-on-exec: a program started from the test must not hold the
  // instrument's end open, or a hang-up would never reach it.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot create a pseudo-terminal");
  }
  const char* name = ::ptsname(master_);
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
  slavePath_ = name;
  // Keep one end of the terminal open so the master reads no end of line
  // before the program has opened it; raw, so no byte is changed.
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + slavePath_);
  termios t{};
  ::tcgetattr(slave_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave_, TCSANOW, &t);
}

InstrumentSim::~InstrumentSim() {
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void InstrumentSim::Run(std::function<void()> body) {
  if (thread_.joinable()) thread_.join();
  done_ = false;
  completed_ = false;
  thread_ = std::thread([this, body = std::move(body)] {
    body();
    if (!Failure().empty()) completed_ = false;
    done_ = true;
  });
}

bool InstrumentSim::Wait(int timeoutMs) {
  const std::int64_t until = NowNs() + static_cast<std::int64_t>(timeoutMs) * 1000000;
  while (!done_ && NowNs() < until) Sleep(5);
  if (done_ && thread_.joinable()) thread_.join();
  return done_;
}

void InstrumentSim::PlayRecords(std::vector<SimRecord> records, int programPid) {
  Run([this, records = std::move(records), programPid] {
    if (!WaitUntilOpenedBy(programPid == 0 ? ::getpid() : programPid, 10000)) {
      Fail("the program never opened the port");
      return;
    }
    // The program empties its queues right after opening; a program that
    // has just started needs longer to get there.
    Sleep(programPid == 0 ? 50 : 250);
    PlayRecordsBody(records);
  });
}

bool InstrumentSim::WaitUntilOpenedBy(int pid, int timeoutMs) {
  namespace fs = std::filesystem;
  const int own = pid == ::getpid() ? 1 : 0;
  const std::int64_t until = NowNs() + static_cast<std::int64_t>(timeoutMs) * 1000000;
  const fs::path fds = fs::path("/proc") / std::to_string(pid) / "fd";
  while (NowNs() < until) {
    int count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code lec;
      if (fs::read_symlink(it->path(), lec) == slavePath_) ++count;
    }
    if (count > own) return true;
    Sleep(2);
  }
  return false;
}

void InstrumentSim::TakePoints(std::vector<SimRequest> requests) {
  Run([this, requests = std::move(requests)] { TakePointsBody(requests); });
}

void InstrumentSim::Send(const std::string& bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (unsigned char b : bytes) log_.push_back({true, b});
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  lastWriteNs_ = NowNs();
  measureNext_ = true;
}

int InstrumentSim::ReadByte(int timeoutMs) {
  if (master_ < 0) return -1;
  pollfd p{master_, POLLIN, 0};
  const int r = ::poll(&p, 1, timeoutMs);
  if (r <= 0 || !(p.revents & POLLIN)) return -1;
  unsigned char b = 0;
  if (::read(master_, &b, 1) != 1) return -1;
  const std::int64_t now = NowNs();
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back({false, b});
  if (measureNext_) {
    latencies_.push_back(static_cast<double>(now - lastWriteNs_) / 1000.0);
    measureNext_ = false;
  }
  return b;
}

std::string InstrumentSim::ReadBytes(int count, int timeoutMs) {
  std::string s;
  const std::int64_t until = NowNs() + static_cast<std::int64_t>(timeoutMs) * 1000000;
  while (static_cast<int>(s.size()) < count) {
    const auto left = static_cast<int>((until - NowNs()) / 1000000);
    if (left <= 0) break;
    const int b = ReadByte(left);
    if (b < 0) break;
    s.push_back(static_cast<char>(b));
  }
  return s;
}

void InstrumentSim::Drain() {
  while (ReadByte(0) >= 0) {
  }
}

void InstrumentSim::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void InstrumentSim::Fail(const std::string& why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_.empty()) failure_ = why;
}

void InstrumentSim::HangUpNow() {
  // Closing every descriptor of the master hangs up the program's end.
  ::close(master_);
  master_ = -1;
  ::close(slave_);
  slave_ = -1;
}

void InstrumentSim::PlayRecordsBody(const std::vector<SimRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const SimRecord& rec = records[i];
    bool accepted = false;
    for (int attempt = 0; attempt < kMaxTries && !accepted; ++attempt) {
      if (attempt > 0) ++retries_;
      const SimFault fault = attempt == 0 ? rec.fault : SimFault::None;
      std::string full = rec.payload;
      full.push_back(static_cast<char>(Checksum(rec.payload)));

      if (fault == SimFault::NoiseByte) {
        Send(std::string(1, static_cast<char>(kNoise)));
        if (ReadByte(300) >= 0) Fail("answered a noise byte");
        Sleep(replyDelayMs);
      }
      if (fault == SimFault::TwoBytesAtOnce) {
        std::string together(1, static_cast<char>(rec.type));
        together.push_back(full[0]);
        Send(together);
        if (ReadByte(300) >= 0) Fail("answered two bytes that came together");
        continue;
      }
      Send(std::string(1, static_cast<char>(rec.type)));
      const int answer = ReadByte(answerTimeoutMs);
      if (answer != kTypeAccepted) {
        if (answer < 0) Fail("no 0xBB after type byte of record " + std::to_string(i));
        Drain();
        continue;
      }
      if (fault == SimFault::Silent) {
        completed_ = true;  // the silence was the script
        return;
      }
      Sleep(replyDelayMs);
      if (fault == SimFault::HangUp) {
        Send(full.substr(0, full.size() / 2));
        Sleep(replyDelayMs);
        HangUpNow();
        completed_ = true;  // the hang-up was the script
        return;
      }
      if (fault == SimFault::WrongChecksum) full.back() = static_cast<char>(full.back() + 1);
      if (fault == SimFault::ShortPayload) full.resize(full.size() / 2);
      if (fault == SimFault::SplitArrival) {
        Send(full.substr(0, full.size() / 2));
        Sleep(rec.gapMs);
        full.erase(0, full.size() / 2);
      }
      Send(full);
      const int reply = ReadByte(answerTimeoutMs);
      if (reply == kAccepted) {
        accepted = true;
        std::lock_guard<std::mutex> lock(mutex_);
        acknowledged_.push_back(rec.payload);
      } else if (reply != kRejected) {
        Fail("record " + std::to_string(i) + " got no answer");
        return;
      }
    }
    if (!accepted) {
      Fail("record " + std::to_string(i) + " never accepted");
      return;
    }
  }
  if (sendEnd) {
    Sleep(replyDelayMs);
    Send(std::string(1, static_cast<char>(kEnd)));
  }
  completed_ = true;
}

void InstrumentSim::TakePointsBody(const std::vector<SimRequest>& requests) {
  // The program polls with 0xAA until the first request.
  const std::int64_t until = NowNs() + 5000LL * 1000000;
  int b = -1;
  while (b != kPoll && NowNs() < until) b = ReadByte(100);
  if (b != kPoll) {
    Fail("no poll");
    return;
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const SimRequest& req = requests[i];
    const int length = req.request == 0xB7 ? 49 : 32;
    bool accepted = false;
    for (int attempt = 0; attempt < kMaxTries && !accepted; ++attempt) {
      if (attempt > 0) ++retries_;
      const SimFault fault = attempt == 0 ? req.fault : SimFault::None;
      Sleep(replyDelayMs);
      Drain();  // polls that piled up while the instrument was slow
      if (fault == SimFault::NoiseByte) {
        Send(std::string(1, static_cast<char>(kNoise)));
        if (ReadByte(answerTimeoutMs) != kPoll) Fail("noise byte not answered with 0xAA");
        Sleep(replyDelayMs);
      }
      if (fault == SimFault::TwoBytesAtOnce) {
        Send(std::string(2, static_cast<char>(req.request)));
        if (ReadByte(answerTimeoutMs) != kRejected) Fail("burst not answered with 0xFF");
        if (ReadByte(answerTimeoutMs) != kPoll) Fail("no 0xAA after the burst");
        continue;
      }
      Send(std::string(1, static_cast<char>(req.request)));
      if (fault == SimFault::HangUp) {
        ReadBytes(length / 2, answerTimeoutMs);
        HangUpNow();
        completed_ = true;
        return;
      }
      const std::string record = ReadBytes(length, answerTimeoutMs);
      if (static_cast<int>(record.size()) != length) {
        Fail("point " + std::to_string(i) + " came short: " + std::to_string(record.size()));
        return;
      }
      if (fault == SimFault::Silent) {
        completed_ = true;
        return;
      }
      std::uint8_t sum = Checksum(record);
      if (fault == SimFault::WrongChecksum) ++sum;
      Sleep(replyDelayMs);
      Send(std::string(1, static_cast<char>(sum)));
      const int reply = ReadByte(answerTimeoutMs);
      if (reply == kAccepted) {
        accepted = true;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(record);
      } else if (reply != kRejected) {
        Fail("point " + std::to_string(i) + " got no answer");
        return;
      }
      const int next = ReadByte(answerTimeoutMs + 200);
      const bool last = accepted && i + 1 == requests.size();
      if (next != (last ? kEnd : kPoll)) {
        Fail("unexpected byte after point " + std::to_string(i));
        return;
      }
    }
    if (!accepted) {
      Fail("point " + std::to_string(i) + " never accepted");
      return;
    }
  }
  completed_ = true;
}

std::string InstrumentSim::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

std::vector<std::string> InstrumentSim::AcknowledgedRecords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return acknowledged_;
}

std::vector<SimByte> InstrumentSim::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::string InstrumentSim::FromProgram() const {
  std::string s;
  for (const SimByte& b : Log()) {
    if (!b.fromInstrument) s.push_back(static_cast<char>(b.byte));
  }
  return s;
}

std::string InstrumentSim::FromInstrument() const {
  std::string s;
  for (const SimByte& b : Log()) {
    if (b.fromInstrument) s.push_back(static_cast<char>(b.byte));
  }
  return s;
}

std::vector<std::string> InstrumentSim::ReceivedRecords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<double> InstrumentSim::LatenciesUs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latencies_;
}

std::string InstrumentSim::Hex(const std::string& bytes) {
  std::string s;
  for (unsigned char b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    if (!s.empty()) s += ' ';
    s += hex;
  }
  return s;
}

}  // namespace ostrel::test
