// A receive of a full job (15999 point records) over a pseudo-terminal with
// the program's own serial adapter and protocol, against the simulated
// instrument. Reports records per second and the program's reply latency
// (from the instrument's last byte to the program's answer byte). The third
// argument turns the receive journal on: every record written and flushed
// to a journal on the disk (in /var/tmp) before it is acknowledged.
//
// The run always ends: the instrument ends a whole play with 0xEE, and an
// instrument that gave up (no answer within its time-out) leaves the line
// quiet, so the host presses cancel once its play is over and nothing more
// has come for a while. Such a run is reported as an error with the
// instrument's reason and how far it got.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "serial/qt_serial_port.h"
#include "base/point_record_line.h"
#include "document/receive_journal.h"
#include "document/transfer_commands.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/pty_host.h"

namespace {

using namespace ostrel;

// How long the line stays quiet after the instrument's play ended before
// the host cancels the receive.
constexpr auto kQuietBeforeCancel = std::chrono::seconds(1);

// The program's acknowledgements (0x00) among the reply latencies: each
// latency belongs to the program's first byte after a write of the
// instrument, in the order of the line's log.
std::vector<double> AcknowledgementLatencies(const test::InstrumentSim& sim) {
  const std::vector<double> latencies = sim.LatenciesUs();
  std::vector<double> out;
  std::size_t reply = 0;
  bool afterInstrument = false;
  for (const test::SimByte& b : sim.Log()) {
    if (b.fromInstrument) {
      afterInstrument = true;
      continue;
    }
    if (!afterInstrument) continue;
    afterInstrument = false;
    if (reply >= latencies.size()) break;
    if (b.byte == kAnswerAccepted) out.push_back(latencies[reply]);
    ++reply;
  }
  return out;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_ReceiveFullJobOverPty(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<test::SimRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'P');
    std::string north = std::to_string(1000 + i);
    north.append(".125");
    const std::string line = BuildPointRecordLine(name, "K", north, "2000.5", "-3.25");
    records.push_back({0xAA, LineToPointRecord(line)});
  }
  for (auto _ : state) {
    test::InstrumentSim sim;
    // The instrument answers 0xBB after 1 ms: the program empties its input
    // right after writing 0xBB, so an instant payload could be cut.
    sim.replyDelayMs = static_cast<int>(state.range(1));
    // On a busy machine the program's input clear after 0xBB can still take
    // away a payload that came early; the program then answers 0xFF only
    // after its own read time-out (over 20 s). An instrument that waits
    // longer than that offers the record again (counted in `retries`)
    // instead of giving up the run.
    sim.answerTimeoutMs = 30000;
    QtSerialPort port;
    test::PtyHost host(sim.PortPath());
    Job job;
    job.Direction = TransferDirection::Receive;
    std::string folder;
    if (state.range(2) != 0) {
      char pattern[] = "/var/tmp/ostrel-journal-XXXXXX";
      if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no folder for the journal");
        return;
      }
      folder = pattern;
      job.Journal = std::make_shared<ReceiveJournal>(folder);
    }
    std::optional<std::chrono::steady_clock::time_point> playEnded;
    host.onEvents = [&](TransferProtocol& protocol) {
      if (!playEnded) {
        if (sim.Wait(0)) playEnded = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - *playEnded > kQuietBeforeCancel) {
        protocol.CancelButton();
      }
    };
    sim.PlayRecords(records);
    const auto start = std::chrono::steady_clock::now();
    const TransferResult result = RunTransferDialog(job, port, host);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.Wait(10000);
    if (!folder.empty()) {
      job.Journal->Remove();
      job.Journal.reset();
      std::filesystem::remove_all(folder);
    }
    const auto latencies = sim.LatenciesUs();
    // Each record gets two answers, 0xBB to its type byte and 0x00 to its
    // payload; the second is the one that waits for the journal.
    const auto acknowledgements = AcknowledgementLatencies(sim);
    state.SetIterationTime(seconds);
    state.counters["records"] = result.recordCount;
    state.counters["records_per_s"] = result.recordCount / seconds;
    state.counters["reply_median_us"] = Percentile(latencies, 0.5);
    state.counters["reply_p99_us"] = Percentile(latencies, 0.99);
    state.counters["ack_median_us"] = Percentile(acknowledgements, 0.5);
    state.counters["ack_p99_us"] = Percentile(acknowledgements, 0.99);
    state.counters["ack_max_us"] = Percentile(acknowledgements, 1.0);
    state.counters["retries"] = sim.Retries();
    if (result.recordCount != count || static_cast<int>(job.JobLines.size()) != count) {
      // Kept until the report is written (the library may keep the pointer).
      static std::string message;
      message = "not every record arrived: " + std::to_string(result.recordCount) + " of " +
                std::to_string(count) + " (" +
                (sim.Completed() ? std::string("the instrument completed") : sim.Failure()) + ")";
      state.SkipWithError(message.c_str());
      return;
    }
  }
}

BENCHMARK(BM_ReceiveFullJobOverPty)->Args({15999, 1, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({15999, 1, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// Shorter runs for trying settings by hand.
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({300, 1, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({300, 1, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The Qt serial adapter needs the program's application object.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QCoreApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
