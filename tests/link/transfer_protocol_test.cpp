// The transfer protocol against a scripted port: every row of the receive
// and send transition tables, then whole transfers through RunTransfer.
#include "link/transfer_protocol.h"

#include <gtest/gtest.h>

#include <memory>

#include "link/transfer_fakes.h"

namespace ostrel::test {
namespace {

// The separator is chosen by whether anything has been joined so far, so {"R 1", "W EE"} gives "R
// 1, W EE" and an empty log gives "".
std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}

// Drives the protocol one step at a time, without the modal loop. `records` is built on `job`, so
// `job` has to be declared first; `protocol` comes last and is therefore destroyed while the job,
// port and host it was made with still exist.
class ProtocolFixture : public ::testing::Test {
 protected:
  Job job;
  ScriptedPort port;
  FakeHost host;
  FakeRecords records{job};
  std::unique_ptr<TransferProtocol> protocol;

  // The port moves the same clock the protocol reads through the host, so empty pumps and reads
  // that wait count as elapsed time. Without this the port would leave time standing still.
  void SetUp() override { port.clock = &host.clock; }

  // Fill the job before calling this for a send, because a send of a job without lines ends inside
  // Start.
  void Begin(TransferDirection direction) {
    job.Direction = direction;
    protocol = MakeProtocol(job, port, records, host);
    port.SetNotices(protocol.get());
    protocol->Start(PortSettings{});
    // Start discards both queues and so leaves "C in out" in the log. Clearing it here means the
    // expected logs hold only what the step under test did. The host's outcomes and counts are not
    // cleared.
    port.log.clear();
    port.written.clear();
  }
  // Bytes arrive together; the arrival notice runs, then the modal loop
  // looks at a close request.
  void Arrive(const std::string& bytes) {
    port.input += bytes;
    // The notice carries the length of the whole queue, not of the new bytes alone. That is how
    // two bytes arriving together reach the protocol as a count of 2.
    protocol->OnRxChar(static_cast<int>(port.input.size()));
    protocol->ProcessCloseRequest();
  }
  // The press happens inside ProcessEvents, so it lands in the middle of a protocol step rather
  // than before it. The hook stays installed and presses again on each later call.
  void PressCancelAtNextEvents() {
    host.onProcessEvents = [this](int) { protocol->CancelButton(); };
  }
  std::string Log() const { return Join(port.log); }
};

// --- Receiving -------------------------------------------------------------

class ReceiveStart : public ProtocolFixture {};

// Builds the protocol by hand because Begin would wipe the log entry that is checked here.
// Starting empties the raw stream but leaves HasRawData as it was; the flag changes with the kind
// of record received.
TEST_F(ReceiveStart, PortOpenedDiscardsBothQueuesEmptiesRawStreamAndAwaitsHeader) {
  job.Direction = TransferDirection::Receive;
  job.RawStream = "old blocks";
  job.HasRawData = true;
  protocol = MakeProtocol(job, port, records, host);
  protocol->Start(PortSettings{});
  EXPECT_EQ(Log(), "C in out");
  EXPECT_EQ(protocol->State(), TransferState::AwaitHeader);
  EXPECT_TRUE(protocol->CloseAllowed());
  EXPECT_FALSE(protocol->CancelRequested());
  EXPECT_TRUE(job.RawStream.empty());
  EXPECT_TRUE(job.HasRawData);
  EXPECT_EQ(host.outcomes.front(), TransferOutcome::UnderWay);
  EXPECT_EQ(host.shownCount, 0);
}

// The surviving raw stream shows the order inside Start: old blocks may be dropped only once the
// port is open, or a failed open would cost the user data.
TEST_F(ReceiveStart, PortThatFailsToOpenWarnsClosesAndKeepsEverything) {
  job.Direction = TransferDirection::Receive;
  job.RawStream = "old blocks";
  job.PointMode = false;
  port.openFails = true;
  protocol = MakeProtocol(job, port, records, host);
  RunTransfer(*protocol, port, host, PortSettings{});
  EXPECT_EQ(host.portWarnings, 1);
  EXPECT_TRUE(protocol->Closed());
  EXPECT_EQ(protocol->Outcome(), TransferOutcome::PortNotOpened);
  EXPECT_EQ(port.written, "");
  EXPECT_EQ(job.RawStream, "old blocks");
  EXPECT_FALSE(job.PointMode);
  EXPECT_EQ(protocol->State(), TransferState::Busy);
}

TEST_F(ReceiveStart, SettingsDialogChoosesWhatOpens) {
  job.Direction = TransferDirection::Receive;
  // The hook changes the settings through its reference, and the port must be opened with the
  // changed values, not with the defaults handed to Start.
  host.onSettings = [](PortSettings& s) {
    s.port = "ttyUSB0";
    s.baudRate = 9600;
  };
  protocol = MakeProtocol(job, port, records, host);
  protocol->Start(PortSettings{});
  EXPECT_EQ(port.openedWith.port, "ttyUSB0");
  EXPECT_EQ(port.openedWith.baudRate, 9600);
}

// One row of the receive table. `arrival` lies in the queue when the notice comes, `duringRead`
// turns up only while a Read waits, and `count` is expected both as the record count and as the
// number of job lines.
struct HeaderRow {
  const char* name;
  std::string arrival;
  std::string duringRead;
  bool cancel;
  const char* log;
  TransferState state;
  bool closed;
  int count;
};

class ReceiveHeaderRows : public ProtocolFixture, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(ReceiveHeaderRows, FollowsTheTable) {
  const HeaderRow& row = GetParam();
  Begin(TransferDirection::Receive);
  if (row.cancel) PressCancelAtNextEvents();
  // The payload can't be part of the arrival: a second byte would make it a burst, and the clear
  // before 0xBB would throw it away.
  if (!row.duringRead.empty()) port.duringRead.push_back(row.duringRead);
  Arrive(row.arrival);
  EXPECT_EQ(Log(), row.log);
  EXPECT_EQ(protocol->State(), row.state);
  EXPECT_EQ(protocol->Closed(), row.closed);
  EXPECT_EQ(protocol->RecordCount(), row.count);
  EXPECT_EQ(static_cast<int>(job.JobLines.size()), row.count);
  // A step refuses closing while it runs. Once it is over, closing must be possible again unless
  // the transfer has already closed.
  EXPECT_TRUE(protocol->CloseAllowed() || row.closed);
}

// RecordAccepted is one full exchange: R 1 takes the type byte, C in empties the input, W BB asks
// for the payload, R 33 reads 32 bytes and the checksum, W 00 accepts. ShortRecord delivers 20 of
// the 33 bytes and ChecksumOffByOne all of them, yet both get W FF and count nothing. An unknown
// type is dropped without a reply.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReceiveHeaderRows,
    ::testing::Values(
        HeaderRow{"TwoBytesTogether", Bytes({0xAA, 0x01}), "", false, "C in out",
                  TransferState::AwaitHeader, false, 0},
        HeaderRow{"CancelSeenInStep", Bytes({0xAA}), "", true, "W EE", TransferState::Busy, true, 0},
        HeaderRow{"EndByte", Bytes({0xEE}), "", false, "R 1", TransferState::Busy, true, 0},
        HeaderRow{"UnknownType", Bytes({0x55}), "", false, "R 1, C in out", TransferState::AwaitHeader,
                  false, 0},
        HeaderRow{"RecordAccepted", Bytes({0xAA}), PayloadWithSum(32, 3), false,
                  "R 1, C in, W BB, R 33, W 00", TransferState::AwaitHeader, false, 1},
        HeaderRow{"ShortRecord", Bytes({0xAA}), PayloadWithSum(32, 3).substr(0, 20), false,
                  "R 1, C in, W BB, R 33, W FF", TransferState::AwaitHeader, false, 0},
        HeaderRow{"ChecksumOffByOne", Bytes({0xAA}), PayloadWithSum(32, 3, 1), false,
                  "R 1, C in, W BB, R 33, W FF", TransferState::AwaitHeader, false, 0}),
    [](const ::testing::TestParamInfo<HeaderRow>& p) { return std::string(p.param.name); });

// An instrument that sends its payload the moment 0xBB reaches it: the
// bytes are there before the program's next step, and must not be cleared
// away (the input is emptied before 0xBB goes out, never after).
TEST_F(ProtocolFixture, AnInstrumentThatAnswersAtOnceLosesNothing) {
  Begin(TransferDirection::Receive);
  const std::string payload = PayloadWithSum(32, 5);
  port.onWrite = [&](const std::string& w) {
    // The bytes go straight into `input`, where a clear after 0xBB would erase them and turn the
    // reply into 0xFF. Put into `duringRead` they would survive such a clear and the test would
    // prove nothing.
    if (w == Bytes({0xBB})) port.input += payload;
  };
  Arrive(Bytes({0xAA}));
  EXPECT_EQ(port.WrittenHex(), "BB 00");
  EXPECT_EQ(protocol->RecordCount(), 1);
}

TEST_F(ProtocolFixture, EndByteFirstShowsEndTextAndLeavesPointModeAsItWas) {
  job.PointMode = false;
  Begin(TransferDirection::Receive);
  Arrive(Bytes({0xEE}));
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::ReceiveEnded);
  // There is one wait here, while a line error and a finished send wait twice.
  EXPECT_EQ(host.displayWaits, std::vector<int>{kDisplayWaitMs});
  EXPECT_FALSE(job.PointMode);
  EXPECT_TRUE(job.JobLines.empty());
}

// The same payload goes twice, first with its checksum one too high. The label stays at the 0 that
// Start showed, then moves to 1.
TEST_F(ProtocolFixture, CheckedRecordCountsOnLabelAndTheRejectedOneDoesNot) {
  Begin(TransferDirection::Receive);
  port.duringRead.push_back(PayloadWithSum(32, 9, 1));
  Arrive(Bytes({0xAA}));
  EXPECT_EQ(host.shownCount, 0);
  port.duringRead.push_back(PayloadWithSum(32, 9));
  Arrive(Bytes({0xAA}));
  EXPECT_EQ(host.shownCount, 1);
  EXPECT_EQ(port.WrittenHex(), "BB FF BB 00");
}

// `length` is the payload without its checksum byte; `point` is whether the record must switch the
// protocol's copy of the point mode on.
struct KindRow {
  int type;
  int length;
  bool point;
};

class ReceiveEveryKind : public ProtocolFixture, public ::testing::WithParamInterface<KindRow> {};

TEST_P(ReceiveEveryKind, ReadsPayloadAndChecksumAndSetsTheView) {
  const KindRow& k = GetParam();
  // The flag starts opposite to what a non-point kind must set: true before a measurement record,
  // which has to clear it, and false before 0xA8, which has to set it. Point kinds must leave it
  // alone.
  job.HasRawData = k.type != 0xA8;  // must flip for measurement kinds
  const bool rawBefore = job.HasRawData;
  Begin(TransferDirection::Receive);
  port.duringRead.push_back(PayloadWithSum(k.length, 0x11));
  Arrive(Bytes({k.type}));
  EXPECT_EQ(Log(), "R 1, C in, W BB, R " + std::to_string(k.length + 1) + ", W 00");
  EXPECT_EQ(protocol->PointModeCopy(), k.point);
  if (k.point) {
    EXPECT_EQ(job.HasRawData, rawBefore);
  } else {
    EXPECT_EQ(job.HasRawData, k.type == 0xA8);
  }
  // FakeRecords notes the byte just behind the payload, where the checksum was read to. With seed
  // 0x11 no kind's checksum is 0 by itself (the 32-byte payload sums to 4016, so 0xB0), so a zero
  // here means the byte was really overwritten.
  ASSERT_EQ(records.zeroBehind.size(), 1u);
  EXPECT_EQ(records.zeroBehind[0], 0);  // the checksum byte is zeroed before handling
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReceiveEveryKind,
                         ::testing::Values(KindRow{0xAA, 32, true}, KindRow{0xAF, 51, false},
                                           KindRow{0x06, 53, true}, KindRow{0xA0, 56, false},
                                           KindRow{0xA1, 47, false}, KindRow{0xA2, 39, false},
                                           KindRow{0xA3, 56, false}, KindRow{0xA8, 42, false}),
                         [](const ::testing::TestParamInfo<KindRow>& p) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite. "TypeAA" with its terminator takes seven of
                           // the eight bytes.
                           char name[8];
                           std::snprintf(name, sizeof name, "Type%02X", p.param.type);
                           return std::string(name);
                         });

// The notice is handed over directly, without the port. It shows its text and asks for a close,
// which takes effect only when ProcessCloseRequest runs.
TEST_F(ProtocolFixture, LineErrorShowsTextWaitsAndCloses) {
  Begin(TransferDirection::Receive);
  protocol->OnLineError();
  protocol->ProcessCloseRequest();
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::LineError);
  // The notice's own wait, then the close's wait.
  EXPECT_EQ(host.displayWaits, (std::vector<int>{kDisplayWaitMs, kDisplayWaitMs}));
  EXPECT_TRUE(protocol->Closed());
  EXPECT_EQ(protocol->State(), TransferState::AwaitHeader);  // unchanged by the error
  EXPECT_EQ(port.written, "");
}

// What ended the transfer stays its outcome: a cancel pressed before the
// dialog closes does not replace it.
TEST_F(ProtocolFixture, CancelAfterTheEndKeepsTheEnd) {
  Begin(TransferDirection::Receive);
  protocol->OnLineError();
  protocol->CancelButton();
  protocol->ProcessCloseRequest();
  EXPECT_TRUE(protocol->Closed());
  EXPECT_EQ(protocol->Outcome(), TransferOutcome::LineError);
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::LineError);
}

TEST_F(ProtocolFixture, CloseRefusedInsideRecordStepIsDropped) {
  Begin(TransferDirection::Receive);
  // A close asked for inside the record step (here while the reply goes
  // out) is refused and forgotten.
  port.onWrite = [this](const std::string& w) {
    // 0x00 goes out while the record step is still running, so this close request meets a protocol
    // that doesn't allow closing yet.
    if (w == Bytes({0x00})) {
      protocol->CancelButton();
      protocol->ProcessCloseRequest();
    }
  };
  port.duringRead.push_back(PayloadWithSum(32, 1));
  Arrive(Bytes({0xAA}));
  EXPECT_FALSE(protocol->Closed());
  EXPECT_EQ(port.WrittenHex(), "BB 00");
  // Arrive has already looked at close requests once after the step. Asking again shows that the
  // refused request was dropped, not put off.
  protocol->ProcessCloseRequest();
  EXPECT_FALSE(protocol->Closed());
}

// ProcessEvents can bring a second notice into a running step. Were it handled, the type byte
// would be taken twice and a second 0xBB would show in the written bytes.
TEST_F(ProtocolFixture, ArrivalWhileBusyIsIgnored) {
  Begin(TransferDirection::Receive);
  host.onProcessEvents = [this](int) {
    // A second notice handed over while the header step runs.
    protocol->OnRxChar(1);
  };
  port.duringRead.push_back(PayloadWithSum(32, 1));
  Arrive(Bytes({0xAA}));
  EXPECT_EQ(port.WrittenHex(), "BB 00");
  EXPECT_EQ(protocol->RecordCount(), 1);
}

// The two 0xA8 blocks add 42 bytes each, so the raw stream ends at 84 and keeps them even though
// the later 0xA2 clears the flag. The last kind, not a majority or the first, settles both job
// flags.
TEST_F(ProtocolFixture, LastRecordKindDecidesTheViewAndRawFlag) {
  Begin(TransferDirection::Receive);
  const struct {
    int type;
    int length;
  } sequence[] = {{0xAA, 32}, {0xA8, 42}, {0xA8, 42}, {0xAA, 32}, {0xA2, 39}};
  for (const auto& s : sequence) {
    port.duringRead.push_back(PayloadWithSum(s.length, static_cast<std::uint8_t>(s.type)));
    Arrive(Bytes({s.type}));
  }
  Arrive(Bytes({0xEE}));
  EXPECT_FALSE(job.PointMode);
  EXPECT_FALSE(job.HasRawData);  // A2 after the raw blocks
  EXPECT_EQ(job.JobLines.size(), 5u);
  EXPECT_EQ(job.RawStream.size(), 84u);
}

// Starting one below the bound, the three records bring the job to kMaxPoints, then one and two
// above it. The host keeps the last reported number, so kMaxPoints + 1 shows that the second
// record was reported and the third was not reported again.
TEST_F(ProtocolFixture, PointsPassingTheJobBoundAreKeptAndReported) {
  job.JobLines.assign(static_cast<std::size_t>(kMaxPoints) - 1, "old");
  Begin(TransferDirection::Receive);
  for (int i = 0; i < 3; ++i) {
    port.duringRead.push_back(PayloadWithSum(32, static_cast<std::uint8_t>(i)));
    Arrive(Bytes({0xAA}));
  }
  EXPECT_EQ(job.JobLines.size(), static_cast<std::size_t>(kMaxPoints) + 2);
  EXPECT_EQ(host.limitPassedAt, kMaxPoints + 1);
  EXPECT_EQ(port.WrittenHex(), "BB 00 BB 00 BB 00");
}

// --- Sending ---------------------------------------------------------------

class SendFixture : public ProtocolFixture {
 protected:
  // The lines P1, P2 and so on are added before Begin, since starting a send without lines ends
  // it.
  void BeginSend(int points) {
    for (int i = 0; i < points; ++i) job.JobLines.push_back("P" + std::to_string(i + 1));
    Begin(TransferDirection::Send);
  }
  // The instrument's answer to a record: its checksum (+ delta).
  std::string AnswerFor(int length, int delta = 0) {
    // The sum is taken from the line at the current send index, so call this after the request and
    // before the answer arrives, which may move the index. The mask wraps the result to one byte:
    // 0xFF with a delta of 1 becomes 0x00.
    return Bytes({(Sum(FakeRecords::Record(job.JobLines[static_cast<std::size_t>(protocol->SendIndex())], length)) + delta) & 0xFF});
  }
};

TEST_F(SendFixture, PortOpenedStartsThePoll) {
  BeginSend(2);
  EXPECT_EQ(protocol->State(), TransferState::AwaitRequest);
  EXPECT_EQ(protocol->SendIndex(), 0);
  EXPECT_EQ(protocol->PollByte(), 0xAA);
  EXPECT_TRUE(protocol->PollTimerRunning());
  protocol->OnPollTick();
  // Begin emptied the log after Start, so this "C in out" belongs to the tick: each poll discards
  // both queues before it writes 0xAA.
  EXPECT_EQ(Log(), "C in out, W AA");
}

TEST_F(SendFixture, AnyArrivalStopsThePollForGood) {
  BeginSend(2);
  Arrive(Bytes({0x42}));
  EXPECT_FALSE(protocol->PollTimerRunning());
  // The stray byte is itself answered with 0xAA. Clearing the log leaves only what the tick does,
  // which must be nothing.
  port.log.clear();
  protocol->OnPollTick();
  EXPECT_EQ(Log(), "");
}

struct RequestRow {
  const char* name;
  std::string arrival;
  bool cancel;
  const char* log;
  TransferState state;
  bool closed;
};

class SendRequestRows : public SendFixture, public ::testing::WithParamInterface<RequestRow> {};

TEST_P(SendRequestRows, FollowsTheTable) {
  const RequestRow& row = GetParam();
  BeginSend(2);
  if (row.cancel) PressCancelAtNextEvents();
  Arrive(row.arrival);
  EXPECT_EQ(Log(), row.log);
  EXPECT_EQ(protocol->State(), row.state);
  EXPECT_EQ(protocol->Closed(), row.closed);
  EXPECT_FALSE(protocol->PollTimerRunning());
}

// The expected log of record P1 in its 32-byte form: ", W 50, W 31", then 29 times ", W 2E" and a
// closing ", W 00". Each entry starts with its separator so that the text can be appended to the
// read and clear before it.
const std::string kCoded1 = [] {
  std::string log;
  for (unsigned char b : FakeRecords::Record("P1", 32)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, ", W %02X", b);
    log += hex;
  }
  return log;
}();
// The 49-byte form is padded with dots to its full length and has no closing zero.
const std::string kFixed1 = [] {
  std::string log;
  for (unsigned char b : FakeRecords::Record("P1", 49)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, ", W %02X", b);
    log += hex;
  }
  return log;
}();
// The rows below keep c_str() pointers into these two strings, so they must live as long as the
// tests run. They also have to stay below kCoded1 and kFixed1, as globals in one file are
// initialized in the order they are defined.
const std::string kLogCoded = "R 1, C in out" + kCoded1;
const std::string kLogFixed = "R 1, C in out" + kFixed1;

// The request byte picks the form: 0xBB gets the 32-byte record, 0xB7 the 49-byte one. Two bytes
// together are refused even when both are valid requests, and any other single byte just brings a
// new 0xAA.
INSTANTIATE_TEST_SUITE_P(
    Rows, SendRequestRows,
    ::testing::Values(
        RequestRow{"TwoBytesTogether", Bytes({0xBB, 0xBB}), false, "C in out, W FF, W AA",
                   TransferState::AwaitRequest, false},
        RequestRow{"CancelSeenInStep", Bytes({0xBB}), true, "W EE", TransferState::Busy, true},
        RequestRow{"CodedRequest", Bytes({0xBB}), false, kLogCoded.c_str(), TransferState::AwaitChecksum,
                   false},
        RequestRow{"FixedTextRequest", Bytes({0xB7}), false, kLogFixed.c_str(),
                   TransferState::AwaitChecksum, false},
        RequestRow{"OtherByte", Bytes({0x00}), false, "R 1, W AA, C in", TransferState::AwaitRequest,
                   false}),
    [](const ::testing::TestParamInfo<RequestRow>& p) { return std::string(p.param.name); });

TEST_F(SendFixture, BurstPausesBeforeOfferingAgain) {
  BeginSend(1);
  Arrive(Bytes({0xBB, 0x00}));
  EXPECT_EQ(host.clock.sleeps, std::vector<int>{kRetryPauseMs});
}

TEST_F(SendFixture, RecordsCarryChecksumBehindThemAndSentLength) {
  BeginSend(1);
  Arrive(Bytes({0xB7}));
  EXPECT_EQ(protocol->SentLength(), 49);
  // Index 49 is the first byte past the sent record. The sum is kept there to be compared with the
  // instrument's answer.
  EXPECT_EQ(protocol->RecordBuffer()[49], Sum(FakeRecords::Record("P1", 49)));
  EXPECT_EQ(port.written.size(), 49u);  // the checksum stays in the program
}

// `sendIndex` and `count` move together in these rows: a matching checksum advances both by one,
// anything else leaves both at 0.
struct ChecksumRow {
  const char* name;
  int points;
  int delta;   // 0: right checksum
  bool burst;  // two bytes instead of one
  bool cancel;
  const char* tail;  // the log after the read
  TransferState state;
  bool closed;
  int sendIndex;
  int count;
};

class SendChecksumRows : public SendFixture, public ::testing::WithParamInterface<ChecksumRow> {};

TEST_P(SendChecksumRows, FollowsTheTable) {
  const ChecksumRow& row = GetParam();
  BeginSend(row.points);
  Arrive(Bytes({0xBB}));
  // The request step is over; from here the log holds the checksum step alone. The cancel is
  // installed only now for the same reason, as earlier it would stop the record from being sent.
  port.log.clear();
  if (row.cancel) PressCancelAtNextEvents();
  std::string answer = AnswerFor(32, row.delta);
  // The doubled answer consists of two correct checksums, so the row shows that the burst itself
  // is refused, whatever its bytes are.
  if (row.burst) answer += answer;
  Arrive(answer);
  EXPECT_EQ(Log(), row.tail);
  EXPECT_EQ(protocol->State(), row.state);
  EXPECT_EQ(protocol->Closed(), row.closed);
  EXPECT_EQ(protocol->SendIndex(), row.sendIndex);
  EXPECT_EQ(protocol->RecordCount(), row.count);
}

// A match counts the point before the cancel is looked at: MatchCancelled ends with index and
// count at 1, but offers no further point and sends no 0xEE. DiffersCancelled still answers 0xFF,
// then closes without the 0xAA that would offer the point again.
INSTANTIATE_TEST_SUITE_P(
    Rows, SendChecksumRows,
    ::testing::Values(
        ChecksumRow{"TwoBytesTogether", 2, 0, true, false, "C in out, W FF, W AA",
                    TransferState::AwaitRequest, false, 0, 0},
        ChecksumRow{"MatchLastPoint", 1, 0, false, false, "R 1, C in out, W 00, W EE", TransferState::Busy,
                    true, 1, 1},
        ChecksumRow{"MatchPointsRemain", 2, 0, false, false, "R 1, C in out, W 00, W AA",
                    TransferState::AwaitRequest, false, 1, 1},
        ChecksumRow{"Differs", 2, 1, false, false, "R 1, W FF, W AA", TransferState::AwaitRequest, false,
                    0, 0},
        ChecksumRow{"MatchCancelled", 2, 0, false, true, "R 1, C in out, W 00", TransferState::Busy, true,
                    1, 1},
        ChecksumRow{"DiffersCancelled", 2, 1, false, true, "R 1, W FF", TransferState::Busy, true, 0, 0}),
    [](const ::testing::TestParamInfo<ChecksumRow>& p) { return std::string(p.param.name); });

TEST_F(SendFixture, LastPointShowsDoneTextAndWaits) {
  BeginSend(1);
  Arrive(Bytes({0xBB}));
  Arrive(AnswerFor(32));
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::SendDone);
  // The step's own wait, then the close's wait.
  EXPECT_EQ(host.displayWaits, (std::vector<int>{kDisplayWaitMs, kDisplayWaitMs}));
}

TEST_F(SendFixture, WrongChecksumPausesAndTheSamePointGoesAgain) {
  BeginSend(2);
  Arrive(Bytes({0xBB}));
  Arrive(AnswerFor(32, 5));
  EXPECT_EQ(host.clock.sleeps, std::vector<int>{kRetryPauseMs});
  // Dropping the first sending leaves only the second in `written`, so the comparison proves that
  // P1 went out again and not P2.
  port.written.clear();
  Arrive(Bytes({0xBB}));
  EXPECT_EQ(port.written, FakeRecords::Record("P1", 32));
}

TEST_F(SendFixture, SendLeavesPointModeAsItWas) {
  BeginSend(1);
  Arrive(Bytes({0xBB}));
  Arrive(AnswerFor(32));
  EXPECT_TRUE(job.PointMode);
}

// A send of a job without lines ends at once: no settings dialog, no port,
// not a byte, and the dialog may close.
TEST_F(SendFixture, EmptyJobEndsAtStartWithoutAByte) {
  int settingsRuns = 0;
  host.onSettings = [&](PortSettings&) { ++settingsRuns; };
  job.Direction = TransferDirection::Send;
  protocol = MakeProtocol(job, port, records, host);
  RunTransfer(*protocol, port, host, PortSettings{});
  EXPECT_TRUE(protocol->Closed());
  EXPECT_EQ(settingsRuns, 0);
  // `everOpened` is checked because `open` would also be false after a port was opened and closed
  // again.
  EXPECT_FALSE(port.everOpened);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(protocol->RecordCount(), 0);
  EXPECT_EQ(host.portWarnings, 0);
  EXPECT_EQ(host.outcomes,
            (std::vector<TransferOutcome>{TransferOutcome::UnderWay, TransferOutcome::NothingToSend}));
}

// A request that finds no line left (the lines went while the transfer ran)
// is answered with the end byte, never with a record read past the lines.
TEST_F(SendFixture, RequestWithNoLineLeftGetsTheEndByte) {
  BeginSend(1);
  // The lines go only after Start has accepted the job, so the check at the start can't catch
  // this; the request step has to look for itself.
  job.JobLines.clear();
  Arrive(Bytes({0xBB}));
  EXPECT_EQ(Log(), "R 1, C in out, W EE");
  EXPECT_TRUE(protocol->Closed());
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::SendDone);
  EXPECT_EQ(protocol->RecordCount(), 0);
}

// --- Whole transfers through the modal loop --------------------------------

// An instrument that answers the program's bytes.
class RunFixture : public ProtocolFixture {
 protected:
  // RunTransfer returns only when the transfer has ended, so arrivals and hooks must be set up
  // before this call. A script that runs dry doesn't hang: after idleLimit empty pumps the port
  // reports a line error.
  void Run(TransferDirection direction) {
    job.Direction = direction;
    protocol = MakeProtocol(job, port, records, host);
    RunTransfer(*protocol, port, host, PortSettings{});
  }
};

TEST_F(RunFixture, ReceivesOnePointAsTheTypicalExchangeGoes) {
  port.arrivals.push_back(Bytes({0xAA}));
  port.duringRead.push_back(PayloadWithSum(32, 0x20));
  port.onWrite = [this](const std::string& w) {
    // The end byte is queued only once the record is accepted. A rejected record would leave the
    // script dry and end the run with a line error instead of ReceiveEnded.
    if (w == Bytes({0x00})) port.arrivals.push_back(Bytes({0xEE}));
  };
  Run(TransferDirection::Receive);
  EXPECT_EQ(port.WrittenHex(), "BB 00");
  EXPECT_TRUE(protocol->Closed());
  EXPECT_FALSE(port.open);
  EXPECT_TRUE(job.PointMode);
  EXPECT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::ReceiveEnded);
}

TEST_F(RunFixture, SendsThreePointsPollingUntilAsked) {
  for (int i = 1; i <= 3; ++i) job.JobLines.push_back("Q" + std::to_string(i));
  int polls = 0;
  port.onWrite = [&](const std::string& w) {
    // The counter is never reset, so the fourth 0xAA gets the first request and each later 0xAA,
    // sent after an accepted point, gets one at once. Hence four 0xAA before Q1 and a single one
    // before Q2 and Q3.
    if (w == Bytes({0xAA})) {
      // Three polls go unanswered; then the instrument asks after each 0xAA.
      if (++polls > 3) port.arrivals.push_back(Bytes({0xBB}));
    } else if (w.size() == 32) {
      // A record is recognized by its size, which works only because the protocol writes it in one
      // call.
      port.arrivals.push_back(Bytes({Sum(w)}));
    }
  };
  Run(TransferDirection::Send);
  std::string expected = "AA AA AA AA";
  for (int i = 1; i <= 3; ++i) {
    for (unsigned char b : FakeRecords::Record("Q" + std::to_string(i), 32)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      expected += std::string(" ") + hex;
    }
    expected += i < 3 ? " 00 AA" : " 00 EE";
  }
  EXPECT_EQ(port.WrittenHex(), expected);
  EXPECT_EQ(protocol->RecordCount(), 3);
  EXPECT_TRUE(protocol->Closed());
  // Polls come 100 ms apart on the host's clock.
  EXPECT_GE(port.pumpedMs, 3 * kPollIntervalMs);
}

TEST_F(RunFixture, CancelWhileWaitingClosesWithoutAByte) {
  for (auto direction : {TransferDirection::Receive, TransferDirection::Send}) {
    SCOPED_TRACE(static_cast<int>(direction));
    port.written.clear();
    // The line is needed for the send, which would otherwise end as NothingToSend before any
    // cancel. The receive ignores it.
    job.JobLines = {"P1"};
    host.onProcessEvents = [this](int call) {
      if (call == 3) protocol->CancelButton();
    };
    // Both directions share one host, so the call counter starts over; otherwise the third call
    // would be long past in the second round and nobody would press cancel.
    host.processEventsCalls = 0;
    Run(direction);
    EXPECT_TRUE(protocol->Closed());
    EXPECT_EQ(protocol->Outcome(), TransferOutcome::Cancelled);
    EXPECT_EQ(host.outcomes.back(), TransferOutcome::Cancelled);
    // Sending may have polled before the press; no 0xEE either way.
    EXPECT_EQ(port.written.find(static_cast<char>(0xEE)), std::string::npos);
  }
}

TEST_F(RunFixture, LineErrorKeepsWhatWasReceived) {
  port.arrivals.push_back(Bytes({0xAA}));
  port.duringRead.push_back(PayloadWithSum(32, 0x20));
  port.onWrite = [this](const std::string& w) {
    // The port reports a pending error before it hands out anything else, so the error strikes
    // right after the record was accepted.
    if (w == Bytes({0x00})) port.lineErrorPending = true;
  };
  Run(TransferDirection::Receive);
  EXPECT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::LineError);
  EXPECT_TRUE(job.PointMode);
}

// --- A quiet line ------------------------------------------------------------

// The words about a wait come on the host's clock: after 5 s of quiet, then
// every 10 s; an arrival ends the quiet (TransferWait::None) and the count
// starts again.
TEST_F(RunFixture, AQuietLineIsToldAfterFiveSecondsAndEveryTenAfter) {
  bool noiseSent = false;
  host.onProcessEvents = [&](int) {
    // Notices come at 5, 15 and 25 s; the noise at 26 s ends that quiet. The next notice follows 5
    // s later, near 31 s, and the cancel at 33 s comes well before another could be due. The flag
    // is needed because the time condition stays true.
    if (host.clock.now >= 26000 && !noiseSent) {
      noiseSent = true;
      port.arrivals.push_back(Bytes({0x55}));  // noise ends the quiet
    }
    if (host.clock.now >= 33000) protocol->CancelButton();
  };
  Run(TransferDirection::Receive);
  using W = TransferWait;
  const std::vector<std::pair<W, std::int64_t>> expected{
      {W::FirstRecord, 5000}, {W::FirstRecord, 15000}, {W::FirstRecord, 25000},
      {W::None, 0},           {W::FirstRecord, 5000}};
  EXPECT_EQ(host.waitNotices, expected);
  // 0x55 is no known record type, so even the noise gets no reply.
  EXPECT_EQ(port.written, "");
}

TEST_F(RunFixture, EachWaitIsNamed) {
  // A send polls for a request; after one point, it waits for the checksum.
  job.JobLines = {"P1", "P2"};
  bool asked = false;
  port.onWrite = [&](const std::string& w) {
    // Only the first 0xAA is answered. The record then goes out, no checksum comes back, and the
    // silence falls into the wait for it.
    if (w == Bytes({0xAA}) && !asked) {
      asked = true;
      port.arrivals.push_back(Bytes({0xBB}));
    }
  };
  host.onProcessEvents = [this](int) {
    if (host.waitNotices.size() == 1) protocol->CancelButton();
  };
  Run(TransferDirection::Send);
  ASSERT_EQ(host.waitNotices.size(), 1u);
  EXPECT_EQ(host.waitNotices[0].first, TransferWait::Checksum);
  EXPECT_NE(WaitNoticeText(TransferWait::Checksum, 5000).find("5 秒"), std::string::npos);
  // 125000 ms are 2 minutes and 5 seconds; the seconds are padded to two digits.
  EXPECT_NE(WaitNoticeText(TransferWait::FirstRecord, 125000).find("2 分 05 秒"), std::string::npos);
}

// `written` is what must remain of the program's bytes once the leading polls are taken away.
struct IdleCase {
  const char* name;
  TransferDirection direction;
  bool afterTypeByte;  // the instrument falls silent after announcing a record
  TransferWait what;
  const char* written;
};

class IdleTimeout : public RunFixture, public ::testing::WithParamInterface<IdleCase> {};

// With an idle time-out the transfer ends as a cancel ends it (no end
// byte while waiting; a record cut short is answered 0xFF first), once the
// line has been quiet that long, whatever the transfer waits for.
TEST_P(IdleTimeout, EndsTheTransferAsACancelWould) {
  const IdleCase& c = GetParam();
  // 12 s lies between the first notice at 5 s and the second at 15 s, which is why exactly one
  // notice is expected below.
  host.idleTimeoutMs = 12000;
  // Makes a read without bytes use up time on the clock. The payload case spends its silence
  // inside that read, so the time-out must end it through the read's watch.
  port.readsWait = true;
  job.JobLines = {"P1"};
  if (c.afterTypeByte) port.arrivals.push_back(Bytes({0xAA}));
  Run(c.direction);
  EXPECT_TRUE(protocol->Closed());
  EXPECT_TRUE(protocol->IdleTimedOut());
  EXPECT_EQ(host.idleTimeouts, 1);
  // The time-out, then the close's own wait.
  EXPECT_GE(host.clock.now, 12000 + kDisplayWaitMs);
  // The watch is asked only every kReadWatchMs, so the end may come up to one such interval late.
  EXPECT_LE(host.clock.now, 12000 + kDisplayWaitMs + kReadWatchMs);
  ASSERT_EQ(host.waitNotices.size(), 1u);
  EXPECT_EQ(host.waitNotices[0].first, c.what);
  std::string written = port.WrittenHex();
  // A send polls 0xAA while it waits; only what follows the polls counts.
  while (written.rfind("AA", 0) == 0) written.erase(0, written.size() > 2 ? 3 : 2);
  EXPECT_EQ(written, c.written);
  EXPECT_EQ(protocol->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, IdleTimeout,
    ::testing::Values(IdleCase{"FirstRecord", TransferDirection::Receive, false, TransferWait::FirstRecord, ""},
                      IdleCase{"Payload", TransferDirection::Receive, true, TransferWait::Payload, "BB FF"},
                      IdleCase{"Request", TransferDirection::Send, false, TransferWait::Request, ""}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return std::string(p.param.name); });

// A cancel that comes without interface events (a signal on the command
// line) ends a record step's wait for its payload at once, not after the
// read's time-out of 23 s.
TEST_F(RunFixture, ACancelEndsTheWaitForAPayloadAtOnce) {
  port.readsWait = true;
  port.arrivals.push_back(Bytes({0xAA}));
  host.onLookForCancel = [this] {
    // Nothing is pressed through ProcessEvents here; the cancel can be noticed only where the
    // waiting read looks for one.
    if (host.clock.now >= 300) protocol->CancelButton();
  };
  Run(TransferDirection::Receive);
  EXPECT_TRUE(protocol->Closed());
  // The interrupted read brings no payload, so the record is answered 0xFF like any other that
  // came short, and only then does the transfer close.
  EXPECT_EQ(port.WrittenHex(), "BB FF");
  EXPECT_LE(host.clock.now, 300 + kReadWatchMs + kDisplayWaitMs);
  EXPECT_FALSE(protocol->IdleTimedOut());
}

TEST(WireChecksumTest, IsTheSumModulo256) {
  const std::uint8_t bytes[] = {0xFF, 0x02, 0x10};
  // 255 + 2 + 16 is 273, or 0x111, of which the low byte 0x11 remains. No bytes at all sum to 0.
  EXPECT_EQ(WireChecksum(bytes, 3), 0x11);
  EXPECT_EQ(WireChecksum(bytes, 0), 0x00);
}

}  // namespace
}  // namespace ostrel::test
