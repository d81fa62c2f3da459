// The longest time the window's thread goes without running its events
// during each long task of the real main window (offscreen): a 10 ms timer
// notes the largest gap between its ticks while the task runs.
//
//   ostrel_event_gap [--unwatched] [--keep] [raw-megabytes-for-export]
//
// --keep leaves the files made in the temporary folder (the PDF to look at).
//
// --unwatched gives the long work no progress, as the window had before it
// showed one, for the figures before.
#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/printing.h"
#include "app/qt_job_prompts.h"
#include "app/work_progress.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "raw_stream.h"

namespace {

bool unwatched = false;
bool keep = false;

class FixedFiles : public ostrel::QtJobPrompts {
 public:
  FixedFiles(ostrel::MainWindow& window) : QtJobPrompts(window) {}
  std::optional<ostrel::FileChoice> ChooseOpenFile(const ostrel::FileDialogRequest&) override {
    return ostrel::FileChoice{open, 1};
  }
  std::optional<ostrel::FileChoice> ChooseSaveFile(const ostrel::FileDialogRequest&) override {
    return ostrel::FileChoice{output, saveEntry};
  }
  std::optional<std::string> ChoosePolarExportFile() override { return output; }
  ostrel::Progress* WorkProgress() override {
    return unwatched ? nullptr : QtJobPrompts::WorkProgress();
  }
  std::string open;
  std::string output;
  int saveEntry = 1;
};

// Runs `task` with a 10 ms timer ticking; returns the longest gap in ms.
double LongestGap(const std::function<void()>& task, double& wall) {
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  QElapsedTimer all;
  all.start();
  sinceTick.start();
  tick.start();
  task();
  longest = std::max(longest, sinceTick.nsecsElapsed());
  tick.stop();
  wall = all.nsecsElapsed() / 1e6;
  return longest / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int rawMb = 2;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unwatched") == 0) unwatched = true;
    else if (std::strcmp(argv[i], "--keep") == 0) keep = true;
    else rawMb = std::atoi(argv[i]);
  }
  ostrel::OstrelApplication app(argc, argv);
  ostrel::SetUpApplication(app);
  ostrel::WindowProgress::SetTimings(200, 40);

  const auto tmp = std::filesystem::temp_directory_path();
  const std::string job = (tmp / "ostrel-gap.BDT").string();
  {
    std::ofstream out(job, std::ios::binary);
    for (int i = 1; i <= 15999; ++i)
      out << ostrel::BuildPointRecordLine("P" + std::to_string(i), "CODE",
                                          std::to_string(3456000 + i) + ".123",
                                          std::to_string(512000 + i) + ".456", "43.210")
          << "\r\n";
  }
  const std::string raw = (tmp / "ostrel-gap.TSM").string();
  ostrel::WriteFileSafely(raw, ostrel::bench::MixedStream(static_cast<std::size_t>(rawMb) << 20));
  const std::string raw10 = (tmp / "ostrel-gap10.TSM").string();
  ostrel::WriteFileSafely(raw10, ostrel::bench::MixedStream(std::size_t{10} << 20));

  ostrel::StartOptions options;
  options.splash = false;
  ostrel::MainWindow window(options);
  FixedFiles prompts(window);
  window.SetPrompts(&prompts);
  window.show();
  QCoreApplication::processEvents();

  auto report = [](const char* task, double gap, double wall) {
    std::printf("%-44s longest gap %8.1f ms   wall %8.1f ms\n", task, gap, wall);
    std::fflush(stdout);
  };
  double wall = 0;
  double gap = 0;

  prompts.open = job;
  gap = LongestGap([&] { window.openJob(); }, wall);
  report("open 15999-point job (1.1 MB)", gap, wall);

  gap = LongestGap([&] {
    window.RunCommand([&] {
      QPrinter printer;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString((tmp / "ostrel-gap.pdf").string()));
      ostrel::PrintJob(window.CurrentJob(), printer, [](QPrinter&) { return true; },
                       prompts.WorkProgress());
    });
  }, wall);
  report("print 15999 points to PDF", gap, wall);

  prompts.open = raw10;
  gap = LongestGap([&] { window.openJob(); }, wall);
  report("open 10 MB raw data", gap, wall);

  // The open job is written back in place: its raw stream.
  gap = LongestGap([&] { window.saveJob(); }, wall);
  report("save 10 MB raw data", gap, wall);

  // Its listing as text (the second kind Save As offers).
  prompts.output = (tmp / "ostrel-gap-listing.txt").string();
  prompts.saveEntry = 2;
  gap = LongestGap([&] { window.saveJobAs(); }, wall);
  report("save the listing of 10 MB raw data as text", gap, wall);
  std::remove(prompts.output.c_str());

  // Opened again as a text file.
  prompts.output = (tmp / "ostrel-gap-listing.txt").string();
  prompts.saveEntry = 2;
  window.saveJobAs();
  prompts.open = prompts.output;
  gap = LongestGap([&] { window.openJob(); }, wall);
  report("open that listing as text", gap, wall);
  std::remove(prompts.output.c_str());

  prompts.open = raw;
  window.openJob();
  prompts.output = (tmp / "ostrel-gap-polar.txt").string();
  gap = LongestGap([&] { window.exportFile(); }, wall);
  char name[80];
  std::snprintf(name, sizeof name, "export polar list of %d MB raw data", rawMb);
  report(name, gap, wall);

  if (keep) return 0;
  for (const std::string& f : {job, raw, raw10, prompts.output, (tmp / "ostrel-gap.pdf").string()})
    std::remove(f.c_str());
  return 0;
}
