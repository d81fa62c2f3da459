// A receive of a full job (15999 point records) over a pseudo-terminal with
// the program's own serial adapter and protocol, against the simulated
// instrument. Reports records per second and the program's reply latency
// (from the instrument's last byte to the program's answer byte). The third
// argument turns the receive journal on: every record written and flushed
// to a journal on the disk (in /var/tmp) before it is acknowledged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "serial/qt_serial_port.h"
#include "base/string_func.h"
#include "document/receive_journal.h"
#include "document/transfer_commands.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"

namespace {

using namespace ostrel;

class QuietHost : public TransferHost {
 public:
  explicit QuietHost(std::string path) : path_(std::move(path)) {}
  void RunPortSettings(PortSettings& s) override {
    s.port = path_;
    s.baudRate = 115200;
  }
  void ShowPortWarning() override { failed = true; }
  void SetStatusText(std::string_view) override {}
  void SetRecordCount(std::int32_t) override {}
  void ProcessEvents() override {}
  void Pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void DisplayWait(int) override {}
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool failed = false;

 private:
  std::string path_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_ReceiveFullJobOverPty(benchmark::State& state) {
  EnsureQtApplication();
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
    QtSerialPort port;
    QuietHost host(sim.PortPath());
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
    if (result.recordCount != count || static_cast<int>(job.JobLines.size()) != count) {
      state.SkipWithError("not every record arrived");
      return;
    }
    const auto latencies = sim.LatenciesUs();
    state.SetIterationTime(seconds);
    state.counters["records_per_s"] = count / seconds;
    state.counters["reply_median_us"] = Percentile(latencies, 0.5);
    state.counters["reply_p99_us"] = Percentile(latencies, 0.99);
    // Each record gets two answers, 0xBB to its type byte and 0x00 to its
    // payload; the second is the one that waits for the journal.
    if (latencies.size() == 2 * static_cast<std::size_t>(count)) {
      std::vector<double> acknowledgements;
      for (std::size_t i = 1; i < latencies.size(); i += 2) acknowledgements.push_back(latencies[i]);
      state.counters["ack_median_us"] = Percentile(acknowledgements, 0.5);
      state.counters["ack_p99_us"] = Percentile(acknowledgements, 0.99);
    }
    state.counters["retries"] = sim.Retries();
  }
}

BENCHMARK(BM_ReceiveFullJobOverPty)->Args({15999, 1, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({15999, 1, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// Shorter runs for trying settings by hand.
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({300, 1, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceiveFullJobOverPty)->Args({300, 1, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
