// The plan drawing with a full job of 15999 points at 1280x1024: a full
// repaint of the fitted view (labels with halos, marks in code colours),
// placing the labels alone, and the frames of zooming and panning (each
// frame: move the view, then paint all of it). Every frame is timed on its
// own, and the median and the slowest frame are reported as counters, since
// the goal is about single frames, not the average.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "plan/plan_file.h"
#include "plan/plan_renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// A survey of 15999 points over about 2 km by 1.5 km: clusters of detail
// around stations, some points on lines, names and codes as surveyors
// write them (some Chinese).
const ostrel::PointTable& Survey() {
  static const ostrel::PointTable table = [] {
    ostrel::PointTable t;
    t.SetRowCount(ostrel::kMaxPoints + 1);
    std::uint32_t seed = 2024;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    const char* codes[] = {"TREE", "KERB", "WALL", "MH", "\xb5\xe7\xb8\xcb" /* 电杆 */, ""};
    double stationN = 3456000, stationE = 512000;
    for (int row = 1; row <= ostrel::kMaxPoints; ++row) {
      if (row % 200 == 1) {
        stationN = 3456000 + next() * 1500;
        stationE = 512000 + next() * 2000;
      }
      const double n = stationN + (next() - 0.5) * 120;
      const double e = stationE + (next() - 0.5) * 120;
      const std::string name = row % 97 == 0 ? "\xbf\xd8" + std::to_string(row)  // 控…
                                             : "P" + std::to_string(row);
      t.SetCell(ostrel::kColName, row, name);
      t.SetCell(ostrel::kColN, row, std::to_string(n).substr(0, 11));
      t.SetCell(ostrel::kColE, row, std::to_string(e).substr(0, 11));
      t.SetCell(ostrel::kColZ, row, "43.210");
      t.SetCell(ostrel::kColCode, row, codes[row % 6]);
    }
    return t;
  }();
  return table;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One frame's wall time and the processor time of this thread in it: on a
// machine shared with other work the wall time includes waiting for a core,
// the processor time does not.
struct FrameClock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = ThreadCpuMs();
  static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
};

struct Frames {
  std::vector<double> wall;
  std::vector<double> cpu;
  void Add(const FrameClock& start) {
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall).count());
    cpu.push_back(FrameClock::ThreadCpuMs() - start.cpu);
  }
};

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Report(benchmark::State& state, const Frames& frames) {
  state.counters["median_ms"] = Median(frames.wall);
  state.counters["max_ms"] = Max(frames.wall);
  state.counters["cpu_median_ms"] = Median(frames.cpu);
  state.counters["cpu_max_ms"] = Max(frames.cpu);
  state.counters["frames"] = static_cast<double>(frames.wall.size());
}

// One repaint of `view` into `image`, as the view's paint event does it.
void PaintInto(QImage& image, const ostrel::PlanRenderer& renderer, const ostrel::PlanView& view,
               const ostrel::PlanPaintOptions& options = {}) {
  QPainter painter(&image);
  renderer.Paint(painter, view, options);
  painter.end();
}

// A full repaint of the fitted view, labels placed and drawn with their
// halos: names only, names and codes, names and codes with the marks in
// their codes' colours.
void BM_PlanFullRepaint(benchmark::State& state) {
  ostrel::PlanRenderer renderer;
  renderer.SetPoints(Survey());
  ostrel::PlanPaintOptions options;
  options.showCodes = state.range(0) != 0;
  options.colourByCode = state.range(1) != 0;
  options.selectedRow = 5000;
  const ostrel::PlanView view = renderer.FitAll(kWidth, kHeight, options);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Frames frames;
  std::size_t labels = 0;
  for (auto _ : state) {
    const FrameClock start;
    PaintInto(image, renderer, view, options);
    frames.Add(start);
  }
  labels = renderer.PlaceLabels(view, options).size();
  Report(state, frames);
  state.counters["labels"] = static_cast<double>(labels);
  state.counters["points"] = static_cast<double>(renderer.Points().points.size());
}
BENCHMARK(BM_PlanFullRepaint)
    ->ArgNames({"codes", "colours"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Placing the labels alone, the part of a repaint that decides which
// labels show and where: every point of the fitted job asks for one.
void BM_PlanPlaceLabels(benchmark::State& state) {
  ostrel::PlanRenderer renderer;
  renderer.SetPoints(Survey());
  const ostrel::PlanView view = renderer.FitAll(kWidth, kHeight);
  Frames frames;
  for (auto _ : state) {
    const FrameClock start;
    benchmark::DoNotOptimize(renderer.PlaceLabels(view, {}));
    frames.Add(start);
  }
  Report(state, frames);
}
BENCHMARK(BM_PlanPlaceLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first paint after a new job (open, sort): every label on the screen
// is measured once, then kept.
void BM_PlanFirstPaint(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Frames frames;
  for (auto _ : state) {
    state.PauseTiming();
    ostrel::PlanRenderer renderer;
    renderer.SetPoints(Survey());
    const ostrel::PlanView view = renderer.FitAll(kWidth, kHeight);
    state.ResumeTiming();
    const FrameClock start;
    PaintInto(image, renderer, view);
    frames.Add(start);
  }
  Report(state, frames);
}
BENCHMARK(BM_PlanFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Zooming in step by step about points of the job down to a few metres
// across, and out again to the whole job; every step is a frame.
void BM_PlanZoomFrames(benchmark::State& state) {
  ostrel::PlanRenderer renderer;
  renderer.SetPoints(Survey());
  const ostrel::PlanView fitted = renderer.FitAll(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Frames frames;
  for (auto _ : state) {
    ostrel::PlanView view = fitted;
    const ostrel::ScreenPos anchors[] = {{640, 512}, {200, 900}, {1100, 150}};
    for (const ostrel::ScreenPos& anchor : anchors) {
      for (int step = 0; step < 24; ++step) {
        const FrameClock start;
        view.ZoomAbout(anchor, 1.2);
        PaintInto(image, renderer, view);
        frames.Add(start);
      }
      for (int step = 0; step < 24; ++step) {
        const FrameClock start;
        view.ZoomAbout(anchor, 1 / 1.2);
        PaintInto(image, renderer, view);
        frames.Add(start);
      }
    }
  }
  Report(state, frames);
}
BENCHMARK(BM_PlanZoomFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Dragging across the job at three zoom levels, 15 px per frame.
void BM_PlanPanFrames(benchmark::State& state) {
  ostrel::PlanRenderer renderer;
  renderer.SetPoints(Survey());
  const ostrel::PlanView fitted = renderer.FitAll(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Frames frames;
  for (auto _ : state) {
    for (const double zoom : {1.0, 4.0, 30.0}) {
      ostrel::PlanView view = fitted;
      view.ZoomAbout({640, 512}, zoom);
      for (int step = 0; step < 60; ++step) {
        const FrameClock start;
        view.PanBy(step < 30 ? 15 : -15, step % 2 ? 7 : -7);
        PaintInto(image, renderer, view);
        frames.Add(start);
      }
    }
  }
  Report(state, frames);
}
BENCHMARK(BM_PlanPanFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Reading the table into the drawing: once for a new job (every label new),
// and again after one cell changed (labels reused), as after a keystroke.
void BM_PlanSetPoints(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    ostrel::PlanRenderer renderer;
    if (warm) renderer.SetPoints(Survey());
    state.ResumeTiming();
    renderer.SetPoints(Survey());
    benchmark::DoNotOptimize(renderer.Points().points.data());
  }
}
BENCHMARK(BM_PlanSetPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Drawing text needs the program's GUI application, on the offscreen
// platform so that no display is needed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int qtArgc = 3;
  char name[] = "ostrel_plan_bench";
  char platformFlag[] = "-platform";
  char platform[] = "offscreen";
  char* qtArgv[] = {name, platformFlag, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
