// Export and import of a full job (15999 points) in every exchange format:
// the writers and readers on bytes in memory, and the Export and Import
// commands with their files and the point table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "document/job.h"
#include "document/job_prompts.h"
#include "base/line_file.h"
#include "exchange/comma_reader.h"
#include "exchange/data_format.h"
#include "document/export_command.h"
#include "document/import_command.h"

namespace ostrel {
namespace {

constexpr int kPoints = kMaxPoints;

std::vector<std::string> JobLines() {
  std::vector<std::string> lines;
  lines.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const std::string n = std::to_string(3512000 + i) + ".123";
    const std::string e = std::to_string(512000 + i) + ".456";
    const std::string z = std::to_string(i % 1000) + ".78";
    lines.push_back(BuildPointRecordLine("P" + std::to_string(i + 1), i % 3 ? "K" : "", n, e, z));
  }
  return lines;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = JobLines();
  return lines;
}

const char* FormatLabel(ExportFormat f) {
  switch (f) {
    case ExportFormat::Pts: return "pts";
    case ExportFormat::Scs2002: return "scs2002";
    case ExportFormat::Sv300: return "sv300";
    case ExportFormat::Cass: return "cass";
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Dxf: return "dxf";
    case ExportFormat::UserDefined: return "user";
    case ExportFormat::DxfHeader: return "dxf-header";
    case ExportFormat::LandXml: return "landxml";
    case ExportFormat::Gsi16: return "gsi16";
    case ExportFormat::Sdr33: return "sdr33";
  }
  return "?";
}

// The formats benchmarked, by the benchmark's argument (1 to 7).
constexpr ExportFormat kFormats[] = {ExportFormat::Pts,  ExportFormat::Scs2002, ExportFormat::Sv300,
                                     ExportFormat::Cass, ExportFormat::Csv,     ExportFormat::Dxf,
                                     ExportFormat::UserDefined};
// The import of the first five.
constexpr ImportFormat kImportFormats[] = {ImportFormat::Pts, ImportFormat::Scs2002,
                                           ImportFormat::Sv300, ImportFormat::Cass,
                                           ImportFormat::Csv};

ExportFormat FormatOf(const benchmark::State& state) {
  return kFormats[static_cast<std::size_t>(state.range(0) - 1)];
}

// Every dialog answers with the one file and the format benchmarked.
class QuietPrompts : public JobPrompts {
 public:
  QuietPrompts(std::string path, int argument)
      : path_(std::move(path)), index_(static_cast<std::size_t>(argument - 1)) {}
  SaveAnswer AskSaveChanges() override { return SaveAnswer::No; }
  std::optional<std::string> ChooseJobFile() override { return path_; }
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::vector<JobFileKind>&,
                                               std::string_view) override {
    return SaveAsChoice{path_, JobFileKind::CoordinateRecord};
  }
  std::optional<ImportChoice> ChooseImportFile() override {
    return ImportChoice{path_, kImportFormats[index_]};
  }
  std::optional<ExportChoice> ChooseExportFile(const UserDefinedFormat&) override {
    return ExportChoice{path_, kFormats[index_]};
  }
  std::optional<std::string> ChoosePolarExportFile() override { return path_; }
  bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
  void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
  void ShowProgress(std::string_view) override {}
  void ProcessEvents() override {}

 private:
  std::string path_;
  std::size_t index_;
};

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("ostrel-bench-") + name)).string();
}

// ---- In memory ----

void BM_ExportText(benchmark::State& state) {
  const ExportFormat format = FormatOf(state);
  state.SetLabel(FormatLabel(format));
  const UserDefinedFormat user = ExportFallbackFormat();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = BuildExportFile(Lines(), format, user);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ExportText)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

void BM_ImportText(benchmark::State& state) {
  const ExportFormat format = FormatOf(state);
  state.SetLabel(FormatLabel(format));
  const std::string text = BuildExportFile(Lines(), format, ExportFallbackFormat());
  for (auto _ : state) {
    std::vector<std::string> lines = SplitLines(text);
    if (format == ExportFormat::Scs2002) {
      auto points = ReadScs2002Lines(lines);
      benchmark::DoNotOptimize(points);
      continue;
    }
    for (std::string& line : lines) {
      switch (format) {
        case ExportFormat::Pts: line = ParsePtsLine(line); break;
        case ExportFormat::Sv300: line = ParseSv300Line(line); break;
        case ExportFormat::Cass: line = ParseCassLine(line); break;
        default: line = ParseCsvLine(line); break;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ImportText)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// ---- The commands, with files and the table ----

void BM_ExportCommand(benchmark::State& state) {
  const ExportFormat format = FormatOf(state);
  state.SetLabel(FormatLabel(format));
  Job job;
  job.JobLines = Lines();
  LoadLinesIntoTable(job);
  const std::string path = TempPath("export");
  QuietPrompts prompts(path, static_cast<int>(state.range(0)));
  const SettingsDirs noSettings{TempPath("no-settings"), TempPath("no-settings")};
  for (auto _ : state) {
    ChooseAndExport(job, prompts, noSettings);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ExportCommand)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

void BM_ImportCommand(benchmark::State& state) {
  const ExportFormat format = FormatOf(state);
  state.SetLabel(FormatLabel(format));
  const std::string path = TempPath("import");
  WriteFileSafely(path, BuildExportFile(Lines(), format, ExportFallbackFormat()));
  QuietPrompts prompts(path, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Job job;
    ChooseAndImport(job, prompts);
    benchmark::DoNotOptimize(job.JobLines);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ImportCommand)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel
