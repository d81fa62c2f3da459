// Wall time from the Open command to the point table painted, for a job of
// 15999 points, and to the listing painted, for 10 MB of raw measurement
// data, in the real main window (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/qt_job_prompts.h"
#include "base/point_record_line.h"
#include "base/line_file.h"
#include "raw_stream.h"

namespace {

class FixedFile : public ostrel::QtJobPrompts {
 public:
  FixedFile(ostrel::MainWindow& window, std::string path) : QtJobPrompts(window), path_(std::move(path)) {}
  std::optional<ostrel::FileChoice> ChooseOpenFile(const ostrel::FileDialogRequest&) override {
    return ostrel::FileChoice{path_, 1};
  }

 private:
  std::string path_;
};

std::string WriteJob(int points) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "ostrel-open-bench.BDT").string();
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= points; ++i) {
    out << ostrel::BuildPointRecordLine("P" + std::to_string(i), "CODE",
                                        std::to_string(3456000 + i) + ".123",
                                        std::to_string(512000 + i) + ".456", "43.210")
        << "\r\n";
  }
  return path;
}

// Opens `path` in a fresh window per iteration and paints what it shows.
// Returns the number of JobLines of the last open.
std::size_t OpenInFreshWindows(benchmark::State& state, const std::string& path) {
  std::size_t lines = 0;
  for (auto _ : state) {
    // A fresh window each time: its table still has the 3000 rows of the
    // start, so the open also grows the table, as the first open does.
    state.PauseTiming();
    ostrel::StartOptions options;
    options.splash = false;
    auto window = std::make_unique<ostrel::MainWindow>(options);
    FixedFile prompts(*window, path);
    window->SetPrompts(&prompts);
    window->show();
    QCoreApplication::processEvents();
    state.ResumeTiming();

    window->openJob();
    window->findChild<ostrel::PointGridView*>(QStringLiteral("pointTable"))->viewport()->repaint();
    window->findChild<QPlainTextEdit*>(QStringLiteral("listingView"))->viewport()->repaint();
    QCoreApplication::processEvents();

    state.PauseTiming();
    lines = window->CurrentJob().JobLines.size();
    window.reset();
    state.ResumeTiming();
  }
  return lines;
}

void BM_OpenJobUntilTableShown(benchmark::State& state) {
  const std::string path = WriteJob(static_cast<int>(state.range(0)));
  state.counters["points"] = static_cast<double>(OpenInFreshWindows(state, path));
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenJobUntilTableShown)->Arg(15999)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenRawDataUntilListingShown(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "ostrel-open-bench.TSM").string();
  ostrel::WriteFileSafely(path, ostrel::bench::MixedStream(static_cast<std::size_t>(state.range(0))));
  state.counters["lines"] = static_cast<double>(OpenInFreshWindows(state, path));
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenRawDataUntilListingShown)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The windows need the program's application object, on the offscreen
// platform unless another is asked for.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ostrel::OstrelApplication app(argc, argv);
  ostrel::SetUpApplication(app);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
