#pragma once
// A simulated total station on the far end of a pseudo-terminal. The program
// under test opens PortPath() as its serial port; the simulator plays the
// instrument's side of a receive (it announces records) or of a send (it asks
// for points), on a thread of its own, with faults on cue, and records every
// byte that crosses the line in either direction.
#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::test {

enum class SimFault {
  None,
  WrongChecksum,   // receive: checksum + 1; send: the answer is off by one
  NoiseByte,       // a byte the program does not expect comes first
  TwoBytesAtOnce,  // receive: type byte and first payload byte together;
                   // send: the request twice in one write
  ShortPayload,    // receive: half the payload, then silence
  HangUp,          // the line goes dead in the middle of the record
  SplitArrival,    // receive: the record comes in two parts, `gapMs` apart
  Silent,          // receive: nothing after the program's 0xBB; send: no
                   // answer to the point; either way the play ends there
};

// A fault applies to the first try of its record; the retry is clean.
struct SimRecord {
  std::uint8_t type = 0;
  std::string payload;  // without the checksum
  SimFault fault = SimFault::None;
  int gapMs = 0;  // SplitArrival: the pause between the two parts
};

struct SimRequest {
  std::uint8_t request = 0xBB;  // 0xBB: 32-byte form, 0xB7: 49-byte form
  SimFault fault = SimFault::None;
};

struct SimByte {
  bool fromInstrument;
  std::uint8_t byte;
};

class InstrumentSim {
 public:
  InstrumentSim();
  ~InstrumentSim();
  InstrumentSim(const InstrumentSim&) = delete;
  InstrumentSim& operator=(const InstrumentSim&) = delete;

  // The device path the program opens ("/dev/pts/N").
  const std::string& PortPath() const { return slavePath_; }

  // Pause before the instrument answers the program (payload after 0xBB,
  // request after 0xAA): a real instrument is never instant, and the
  // program discards its input right after some of its own writes.
  int replyDelayMs = 15;
  // How long the instrument waits for each answer of the program before it
  // gives up the play.
  int answerTimeoutMs = 3000;
  // Whether the instrument ends a receive with 0xEE; without it, it falls
  // silent after the last record.
  bool sendEnd = true;

  // Receive direction: once the process `programPid` (0: this process)
  // has opened the port, announce each record, send it, retry while the
  // program answers 0xFF, then end with 0xEE.
  void PlayRecords(std::vector<SimRecord> records, int programPid = 0);
  // Send direction: wait for the program's 0xAA, then ask for one point per
  // request and answer each with its checksum; expects 0xEE at the end.
  void TakePoints(std::vector<SimRequest> requests);

  // Waits for the play to end; false when it is still running.
  bool Wait(int timeoutMs);

  // Whether the exchange went as the instrument expects, and if not, why.
  bool Completed() const { return completed_; }
  std::string Failure() const;

  std::vector<SimByte> Log() const;
  std::string FromProgram() const;
  std::string FromInstrument() const;
  // The point records the instrument accepted, in order.
  std::vector<std::string> ReceivedRecords() const;
  // Receive direction: the payloads the program answered with 0x00, in order.
  std::vector<std::string> AcknowledgedRecords() const;
  // Times the instrument had to offer a record again.
  int Retries() const { return retries_; }
  // Reply latencies measured by the instrument: from the end of its own
  // write to the program's answer byte, in microseconds.
  std::vector<double> LatenciesUs() const;

  static std::string Hex(const std::string& bytes);

 private:
  void Run(std::function<void()> body);
  // Waits until the process holds the terminal open (besides the
  // simulator's own descriptor).
  bool WaitUntilOpenedBy(int pid, int timeoutMs);
  void PlayRecordsBody(const std::vector<SimRecord>& records);
  void TakePointsBody(const std::vector<SimRequest>& requests);
  void Send(const std::string& bytes);
  // -1 on time-out or a dead line.
  int ReadByte(int timeoutMs);
  std::string ReadBytes(int count, int timeoutMs);
  void Drain();
  void Sleep(int ms);
  void Fail(const std::string& why);
  void HangUpNow();

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> done_{true};
  std::atomic<bool> completed_{false};
  std::atomic<int> retries_{0};
  mutable std::mutex mutex_;
  std::vector<SimByte> log_;
  std::vector<std::string> received_;
  std::vector<std::string> acknowledged_;
  std::vector<double> latencies_;
  std::string failure_;
  std::int64_t lastWriteNs_ = 0;
  bool measureNext_ = false;
};

}  // namespace ostrel::test
