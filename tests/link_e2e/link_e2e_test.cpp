// Whole transfers over a pseudo-terminal: the Qt serial adapter and the
// protocol against the instrument simulator, with each of its faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "serial/qt_serial_port.h"
#include "base/point_record_line.h"
#include "document/transfer_commands.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/pty_host.h"

namespace ostrel::test {
namespace {

std::string Hex(const std::string& s) { return InstrumentSim::Hex(s); }

// The span overload leaves the spare byte alone, so the zero set here gives it a fixed value.
std::string Coded(const std::string& name, const std::string& n, const std::string& e, const std::string& z) {
  std::string record(32, '\0');
  LineToPointRecord(BuildPointRecordLine(name, "C1", n, e, z), std::span<char>(record.data(), 32));
  return record;
}

std::string Padded(std::string text, std::size_t length, char fill) {
  text.resize(length, fill);
  return text;
}

// One record of every kind the instrument sends.
std::vector<SimRecord> EveryKind() {
  // The pieces add up to 8 + 8 + 12 + 15 + 8 = 51 bytes, the payload length of 0xAF. The lengths
  // are given because a plain literal would stop at the first zero byte.
  std::string observation = std::string("\x1A\x01\xFF\xFF\xFF\xFF\xFF\xFF", 8) +
                            std::string("\x0B\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) +
                            std::string("\x01\x23\x45\x30\x00\x90\x00\x00\x00\x12\x34\x56", 12) +
                            std::string("\x00\x01\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x50\x00", 15) +
                            std::string("\x00\x15\x00\x00\x18\x00\x00\x00", 8);
  std::string inst(42, '\0');
  inst[0] = static_cast<char>(0x81);
  return {
      {0xAA, Coded("P1", "100", "200.5", "-1.5")},
      {0x06, Padded("P2,K,1.5,2.5,3.5", 53, '\0')},
      {0xAF, observation},
      {0xA0, Padded("T1      K1      1000.000   2000.000   50.000     1.500", 56, ' ')},
      {0xA1, Padded("P7      K1      123.456 90.1234 45.3020 1.500", 47, ' ')},
      {0xA2, Padded("P8      K2      90.1234 45.3020 1.600", 39, ' ')},
      {0xA3, Padded("S1      K3      1000.000   2000.000   50.000     1.450", 56, ' ')},
      {0xA8, inst},
  };
}

// What the job holds after accepting the records directly.
Job Expected(const std::vector<SimRecord>& records) {
  Job job;
  // The table works on the job itself, so each Accept changes what is returned. Faults are
  // ignored: the result is that of a clean line.
  JobTransferRecords table(job);
  for (const SimRecord& r : records) {
    // Accept gets the payload with a zero byte behind it, as in a real transfer, so that a text of
    // full length has an end.
    std::string payload = r.payload + '\0';
    table.Accept(*table.FindKind(r.type), reinterpret_cast<const std::uint8_t*>(payload.data()));
  }
  return job;
}

class PtyTransfer : public ::testing::Test {
 protected:
  InstrumentSim sim;
  QtSerialPort port;
  // Must be declared after sim: members are initialised in order of declaration, and this one
  // needs the simulator's port path.
  PtyHost host{sim.PortPath()};
  Job job;
  TransferResult result;

  // Give the simulator its script before calling this, as it returns only after the transfer. The
  // wait lets the simulator finish, so that later checks see the whole exchange.
  void Run(TransferDirection direction) {
    job.Direction = direction;
    result = RunTransferDialog(job, port, host);
    ASSERT_TRUE(sim.Wait(10000));
  }
};

TEST_F(PtyTransfer, ReceivesEveryRecordKind) {
  const auto records = EveryKind();
  sim.PlayRecords(records);
  Run(TransferDirection::Receive);
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(host.outcome, TransferOutcome::ReceiveEnded);
  EXPECT_EQ(result.recordCount, 8);
  // One pair per record: 0xBB answers the type byte, 0x00 the payload that arrived whole.
  EXPECT_EQ(Hex(sim.FromProgram()), "BB 00 BB 00 BB 00 BB 00 BB 00 BB 00 BB 00 BB 00");
  const Job expected = Expected(records);
  EXPECT_EQ(job.JobLines, expected.JobLines);
  // The raw stream holds the raw block alone, so 0xA8 has to stay last in EveryKind for back() to
  // find it.
  EXPECT_EQ(job.RawStream, records.back().payload);
  EXPECT_TRUE(job.HasRawData);
  EXPECT_FALSE(job.PointMode);
}

struct ReceiveFault {
  const char* name;
  SimFault fault;
  const char* programBytes;
};

class PtyReceiveFaults : public PtyTransfer, public ::testing::WithParamInterface<ReceiveFault> {};

// The fault sits on the first record; the second shows that the link is back in step. Both counts
// stay at 2 because a repeated record is stored and shown once.
TEST_P(PtyReceiveFaults, EveryRecordArrivesOnce) {
  const std::vector<SimRecord> records = {{0xAA, Coded("A1", "1", "2", "3"), GetParam().fault},
                                          {0xAA, Coded("A2", "4", "5", "6")}};
  sim.PlayRecords(records);
  Run(TransferDirection::Receive);
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(Hex(sim.FromProgram()), GetParam().programBytes);
  EXPECT_EQ(job.JobLines, Expected(records).JobLines);
  EXPECT_EQ(result.recordCount, 2);
  EXPECT_EQ(host.shownCount, 2);
  EXPECT_TRUE(job.PointMode);
}

// 0xFF refuses a payload and the instrument starts that record again, so a wrong checksum gives BB
// FF, then BB 00, and BB 00 for the second record. A noise byte or two bytes at once draw no extra
// answer.
INSTANTIATE_TEST_SUITE_P(
    Faults, PtyReceiveFaults,
    ::testing::Values(ReceiveFault{"None", SimFault::None, "BB 00 BB 00"},
                      ReceiveFault{"WrongChecksum", SimFault::WrongChecksum, "BB FF BB 00 BB 00"},
                      ReceiveFault{"NoiseByte", SimFault::NoiseByte, "BB 00 BB 00"},
                      ReceiveFault{"TwoBytesAtOnce", SimFault::TwoBytesAtOnce, "BB 00 BB 00"},
                      ReceiveFault{"ShortPayload", SimFault::ShortPayload, "BB FF BB 00 BB 00"}),
    [](const ::testing::TestParamInfo<ReceiveFault>& p) { return std::string(p.param.name); });

TEST_F(PtyTransfer, HangUpWhileReceivingIsALineErrorAndKeepsWhatCame) {
  sim.PlayRecords({{0xAA, Coded("A1", "1", "2", "3")}, {0xAA, Coded("A2", "4", "5", "6"), SimFault::HangUp}});
  Run(TransferDirection::Receive);
  EXPECT_EQ(host.outcome, TransferOutcome::LineError);
  // A1 got its full pair, A2 the go-ahead alone: the line went before its 0x00, so A2 is not kept.
  EXPECT_EQ(Hex(sim.FromProgram()), "BB 00 BB");
  ASSERT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(RecordLineName(job.JobLines[0]), "A1");
  EXPECT_FALSE(port.IsOpen());
}

struct SendFault {
  const char* name;
  // 0xBB asks for the coded 32-byte record, 0xB7 for the 49-byte text.
  std::uint8_t request;
  SimFault fault;
};

class PtySendFaults : public PtyTransfer, public ::testing::WithParamInterface<SendFault> {};

TEST_P(PtySendFaults, InstrumentGetsEveryPointOnce) {
  const SendFault& f = GetParam();
  job.JobLines = {BuildPointRecordLine("p1", "k", "100", "200.5", "0.000"),
                  BuildPointRecordLine("Q2", "", "-12.345", "1", "2")};
  std::vector<std::string> records;
  for (const auto& line : job.JobLines) {
    records.push_back(f.request == 0xBB ? LineToPointRecord(line) : LineToPointFixedText(line));
  }
  sim.TakePoints({{f.request, f.fault}, {f.request}});
  Run(TransferDirection::Send);
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(host.outcome, TransferOutcome::SendDone);
  EXPECT_EQ(sim.ReceivedRecords(), records);
  EXPECT_EQ(result.recordCount, 2);

  // After the polls: each point, its answer, and the next offer.
  std::string bytes = sim.FromProgram();
  // How many 0xAA polls go out before the instrument answers depends on timing, so they are cut
  // off. This works because neither form of the first record starts with 0xAA: p1 begins with 0x1A
  // or the letter p.
  bytes.erase(0, bytes.find_first_not_of('\xAA'));
  std::string expected;
  // (The 0xAA that answers a noise byte is one of the leading ones.)
  if (f.fault == SimFault::TwoBytesAtOnce) expected += "\xFF\xAA";
  if (f.fault == SimFault::WrongChecksum) expected += records[0] + "\xFF\xAA";
  // 0x00 confirms a record and 0xAA offers the next; after the last point 0xEE takes its place.
  // After a wrong checksum the program has sent 0xFF, a new 0xAA and the same record again. The
  // length 2 keeps the leading zero byte in the string.
  expected += records[0] + std::string("\x00\xAA", 2) + records[1] + std::string("\x00\xEE", 2);
  EXPECT_EQ(Hex(bytes), Hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PtySendFaults,
    ::testing::Values(SendFault{"Coded", 0xBB, SimFault::None}, SendFault{"FixedText", 0xB7, SimFault::None},
                      SendFault{"CodedWrongChecksum", 0xBB, SimFault::WrongChecksum},
                      SendFault{"FixedTextWrongChecksum", 0xB7, SimFault::WrongChecksum},
                      SendFault{"NoiseByte", 0xBB, SimFault::NoiseByte},
                      SendFault{"TwoBytesAtOnce", 0xB7, SimFault::TwoBytesAtOnce}),
    [](const ::testing::TestParamInfo<SendFault>& p) { return std::string(p.param.name); });

TEST_F(PtyTransfer, HangUpWhileSendingIsALineError) {
  job.JobLines = {BuildPointRecordLine("P1", "", "1", "2", "3"), BuildPointRecordLine("P2", "", "1", "2", "3")};
  sim.TakePoints({{0xBB, SimFault::HangUp}, {0xBB}});
  Run(TransferDirection::Send);
  EXPECT_EQ(host.outcome, TransferOutcome::LineError);
  EXPECT_EQ(result.recordCount, 0);
}

TEST_F(PtyTransfer, CancelWhileWaitingSendsNothing) {
  int calls = 0;
  host.onEvents = [&](TransferProtocol& protocol) {
    // Tests for equality, so the button is pressed once however often events are handled.
    if (++calls == 5) protocol.CancelButton();
  };
  job.Direction = TransferDirection::Receive;
  // Called directly, because Run would also wait for a simulator that was given no script.
  result = RunTransferDialog(job, port, host);
  EXPECT_EQ(result.outcome, TransferOutcome::Cancelled);
  EXPECT_TRUE(sim.FromProgram().empty());
  EXPECT_TRUE(job.JobLines.empty());
}

TEST_F(PtyTransfer, PortThatDoesNotExistWarns) {
  PtyHost missing("/dev/pts/does-not-exist");
  job.Direction = TransferDirection::Receive;
  RunTransferDialog(job, port, missing);
  EXPECT_EQ(missing.portWarnings, 1);
  EXPECT_FALSE(port.LastOpenError().empty());
}

// More than the terminal takes at once: the adapter writes what the device
// takes straight away and leaves the rest to Qt; the far end gets every
// byte, in order.
TEST(PtyPort, AWriteLargerThanTheLineTakesAtOnceArrivesWholeAndInOrder) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  QtSerialPort port;
  PortSettings settings;
  settings.port = ::ptsname(master);
  settings.baudRate = 115200;
  ASSERT_TRUE(port.Open(settings));

  std::string bytes(300000, '\0');
  // The pattern repeats after 251 bytes, so a lost or swapped block of 4096 shows up: it shifts
  // the values by 80 places, the remainder of 4096 by 251.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::string got;
  // Reads on a second thread, since this one is busy in Write while the terminal is full. Until
  // the join, got belongs to the reader.
  std::thread reader([&] {
    // Nothing read at first, so the terminal's buffers fill up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buffer[4096];
    while (got.size() < bytes.size() && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{master, POLLIN, 0};
      // The 100 ms limit brings the loop back to its deadline even when nothing arrives.
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  port.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  // Joined before Close, so that closing cannot cut off bytes still under way, and before got is
  // read below.
  reader.join();
  port.Close();
  ::close(master);
  EXPECT_EQ(got.size(), bytes.size());
  // Compared as a bool, so that a failure does not print 300000 bytes.
  EXPECT_TRUE(got == bytes);
}

}  // namespace
}  // namespace ostrel::test

// The Qt serial adapter needs the program's application object.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Google Test has taken its own flags out of argv by now, so Qt sees what is left. The object
  // lives until all tests have run.
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
