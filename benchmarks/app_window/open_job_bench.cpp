// Wall time from the Open command to the point table painted, for a job of
// 15999 points, in the real main window (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Zurodo_main.h"
#include "app/app_setup.h"
#include "app/point_grid.h"
#include "app/qt_job_prompts.h"
#include "document/String_func.h"

namespace {

class FixedFile : public ostrel::QtJobPrompts {
 public:
  FixedFile(ostrel::TForm1& window, std::string path) : QtJobPrompts(window), path_(std::move(path)) {}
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

void BM_OpenJobUntilTableShown(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "ostrel_app_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static auto* app = new ostrel::OstrelApplication(argc, argv);
  ostrel::SetUpApplication(*app);

  const std::string path = WriteJob(static_cast<int>(state.range(0)));
  std::size_t points = 0;
  for (auto _ : state) {
    // A fresh window each time: its table still has the 3000 rows of the
    // start, so the open also grows the table, as the first open does.
    state.PauseTiming();
    ostrel::StartOptions options;
    options.splash = false;
    auto window = std::make_unique<ostrel::TForm1>(options);
    FixedFile prompts(*window, path);
    window->SetPrompts(&prompts);
    window->show();
    QCoreApplication::processEvents();
    state.ResumeTiming();

    window->MenuJobOpenClick();
    window->StringGrid1->viewport()->repaint();
    QCoreApplication::processEvents();

    state.PauseTiming();
    points = window->CurrentJob().JobLines.size();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenJobUntilTableShown)->Arg(15999)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
