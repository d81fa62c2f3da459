// Long transfers over a pseudo-terminal with faults at random: noise bytes,
// wrong checksums, two bytes at once, records split near the 200 ms
// inter-byte time-out, short payloads. Whatever happens on the line, the
// program must keep exactly the records the instrument saw answered with
// 0x00, each once and in order, and the instrument must get every point
// once when the program sends.
//
// OSTREL_SOAK_RECORDS sets the number of records each way (default 300, the
// size the test command runs); OSTREL_SOAK_SEED the random seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "serial/qt_serial_port.h"
#include "base/point_record_line.h"
#include "document/transfer_commands.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/pty_host.h"

namespace ostrel::test {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

int SoakRecords() { return EnvInt("OSTREL_SOAK_RECORDS", 300); }
unsigned SoakSeed() { return static_cast<unsigned>(EnvInt("OSTREL_SOAK_SEED", 20261215)); }

// An instrument that gave up (its script failed) would leave the program
// waiting for ever, as a real one may: the user's cancel ends the run.
void CancelWhenInstrumentGone(PtyHost& host, InstrumentSim& sim) {
  host.onEvents = [&sim](TransferProtocol& protocol) {
    if (sim.Wait(0) && !sim.Completed()) protocol.CancelButton();
  };
}

const char* FaultName(SimFault f) {
  switch (f) {
    case SimFault::None: return "none";
    case SimFault::WrongChecksum: return "wrong checksum";
    case SimFault::NoiseByte: return "noise byte";
    case SimFault::TwoBytesAtOnce: return "two bytes at once";
    case SimFault::ShortPayload: return "short payload";
    case SimFault::HangUp: return "hang-up";
    case SimFault::SplitArrival: return "split arrival";
    case SimFault::Silent: return "silent";
  }
  return "?";
}

// About one record in ten gets a fault, evenly spread over the kinds.
SimFault PickFault(std::mt19937& rng, bool receiving) {
  const std::vector<SimFault> receiveFaults = {SimFault::WrongChecksum, SimFault::NoiseByte,
                                               SimFault::TwoBytesAtOnce, SimFault::ShortPayload,
                                               SimFault::SplitArrival};
  const std::vector<SimFault> sendFaults = {SimFault::WrongChecksum, SimFault::NoiseByte,
                                            SimFault::TwoBytesAtOnce};
  const auto& faults = receiving ? receiveFaults : sendFaults;
  if (std::uniform_int_distribution<int>(0, 9)(rng) != 0) return SimFault::None;
  return faults[std::uniform_int_distribution<std::size_t>(0, faults.size() - 1)(rng)];
}

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
  return s;
}

void Report(const char* direction, int records, const std::map<std::string, int>& faults,
            int retries, double seconds) {
  std::string text;
  for (const auto& [name, count] : faults) text += " " + name + "=" + std::to_string(count);
  std::printf("soak %s: %d records, faults:%s, instrument retries %d, %.1f s\n", direction,
              records, text.c_str(), retries, seconds);
}

TEST(LinkSoak, ReceiveKeepsExactlyTheAcknowledgedRecords) {
  std::mt19937 rng(SoakSeed());
  const int count = SoakRecords();
  std::vector<SimRecord> records;
  std::map<std::string, int> faults;
  for (int i = 0; i < count; ++i) {
    SimRecord r;
    // Mostly coded points, with text points and raw blocks among them; the
    // payload bytes are random, so every byte value crosses the line.
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    r.type = kind < 6 ? 0xAA : kind < 8 ? 0x06 : 0xA8;
    r.payload = RandomBytes(rng, FindRecordKind(r.type)->payloadLength);
    r.fault = PickFault(rng, true);
    // Gaps just below the 200 ms allowed between two bytes: the record
    // must still arrive whole.
    if (r.fault == SimFault::SplitArrival) r.gapMs = std::uniform_int_distribution<int>(120, 185)(rng);
    ++faults[FaultName(r.fault)];
    records.push_back(std::move(r));
  }

  // The simulator keeps its usual pause before each answer: the program
  // empties its input right after some of its own writes, and an answer
  // quicker than that is lost on a real line too.
  InstrumentSim sim;
  QtSerialPort port;
  PtyHost host(sim.PortPath());
  CancelWhenInstrumentGone(host, sim);
  Job job;
  job.Direction = TransferDirection::Receive;
  const auto start = std::chrono::steady_clock::now();
  sim.PlayRecords(records);
  const TransferResult result = RunTransferDialog(job, port, host);
  ASSERT_TRUE(sim.Wait(60000));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report("receive", count, faults, sim.Retries(), seconds);

  // The instrument got 0x00 for every record exactly once, in its order...
  const std::vector<std::string> acknowledged = sim.AcknowledgedRecords();
  std::vector<std::string> payloads;
  for (const SimRecord& r : records) payloads.push_back(r.payload);
  ASSERT_EQ(acknowledged.size(), payloads.size()) << sim.Failure();
  EXPECT_TRUE(acknowledged == payloads);

  // ...and the job holds exactly what accepting those records gives.
  Job expected;
  JobTransferRecords table(expected);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string payload = acknowledged[i] + '\0';
    table.Accept(*table.FindKind(records[i].type),
                 reinterpret_cast<const std::uint8_t*>(payload.data()));
  }
  EXPECT_EQ(result.recordCount, count);
  EXPECT_EQ(host.shownCount, count);
  EXPECT_TRUE(job.JobLines == expected.JobLines);
  EXPECT_TRUE(job.RawStream == expected.RawStream);
  EXPECT_EQ(host.outcome, TransferOutcome::ReceiveEnded);
}

TEST(LinkSoak, SendGivesTheInstrumentEveryPointOnce) {
  std::mt19937 rng(SoakSeed() + 1);
  const int count = SoakRecords();
  Job job;
  std::vector<SimRequest> requests;
  std::vector<std::string> expected;
  std::map<std::string, int> faults;
  for (int i = 0; i < count; ++i) {
    const std::string line = BuildPointRecordLine(
        "P" + std::to_string(i), i % 3 == 0 ? "K" + std::to_string(i % 100) : "",
        std::to_string(std::uniform_int_distribution<int>(-99999, 999999)(rng)) + ".125",
        std::to_string(std::uniform_int_distribution<int>(-99999, 999999)(rng)) + ".5",
        std::to_string(i % 1000) + ".000");
    job.JobLines.push_back(line);
    SimRequest q;
    q.request = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0xB7 : 0xBB;
    q.fault = PickFault(rng, false);
    ++faults[FaultName(q.fault)];
    expected.push_back(q.request == 0xBB ? LineToPointRecord(line) : LineToPointFixedText(line));
    requests.push_back(q);
  }

  InstrumentSim sim;
  QtSerialPort port;
  PtyHost host(sim.PortPath());
  CancelWhenInstrumentGone(host, sim);
  job.Direction = TransferDirection::Send;
  const auto start = std::chrono::steady_clock::now();
  sim.TakePoints(requests);
  const TransferResult result = RunTransferDialog(job, port, host);
  ASSERT_TRUE(sim.Wait(60000));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report("send", count, faults, sim.Retries(), seconds);

  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  const std::vector<std::string> received = sim.ReceivedRecords();
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
  EXPECT_EQ(result.recordCount, count);
  EXPECT_EQ(host.outcome, TransferOutcome::SendDone);
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

std::string CodedPoint(const std::string& name) {
  return LineToPointRecord(BuildPointRecordLine(name, "K", "100.000", "200.000", "5.000"));
}

// A cable pulled in the middle of a record: what was accepted before stays,
// the port is closed, and the next transfer over the same port object and
// into the same job goes through as if nothing had happened.
TEST(LinkAfterHangUp, KeepsWhatCameAndTheNextReceiveWorks) {
  QtSerialPort port;
  Job job;
  job.Direction = TransferDirection::Receive;
  {
    InstrumentSim sim;
    PtyHost host(sim.PortPath());
    sim.PlayRecords({{0xAA, CodedPoint("A1")},
                     {0xAA, CodedPoint("A2")},
                     {0xAA, CodedPoint("A3"), SimFault::HangUp}});
    const TransferResult result = RunTransferDialog(job, port, host);
    ASSERT_TRUE(sim.Wait(10000));
    EXPECT_EQ(host.outcome, TransferOutcome::LineError);
    EXPECT_EQ(result.recordCount, 2);
    EXPECT_FALSE(port.IsOpen());
  }
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(RecordLineName(job.JobLines[1]), "A2");

  InstrumentSim sim;
  PtyHost host(sim.PortPath());
  CancelWhenInstrumentGone(host, sim);
  sim.PlayRecords({{0xAA, CodedPoint("B1")}, {0xAA, CodedPoint("B2")}});
  const TransferResult result = RunTransferDialog(job, port, host);
  ASSERT_TRUE(sim.Wait(10000));
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(host.outcome, TransferOutcome::ReceiveEnded);
  EXPECT_EQ(result.recordCount, 2);
  ASSERT_EQ(job.JobLines.size(), 4u);
  EXPECT_EQ(RecordLineName(job.JobLines[0]), "A1");
  EXPECT_EQ(RecordLineName(job.JobLines[3]), "B2");
}

}  // namespace
}  // namespace ostrel::test
