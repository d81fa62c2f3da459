#include "app/field_book_exchange.h"

#include <algorithm>
#include <array>

#include "app/main_window.h"
#include "app/qt_job_prompts.h"
#include "document/field_book_job.h"

namespace ostrel {

namespace {

struct Entry {
  const char* text;
  FieldBookFormat format;
};

constexpr std::array<Entry, 3> kEntries{{
    {"Leica GSI 文件(*.gsi)|*.gsi", FieldBookFormat::Gsi},
    {"Sokkia SDR33 文件(*.sdr)|*.sdr", FieldBookFormat::Sdr33},
    {"Carlson RW5 文件(*.rw5)|*.rw5", FieldBookFormat::Rw5},
}};

}  // namespace

FileDialogRequest WithFieldBookEntries(FileDialogRequest request) {
  for (const Entry& e : kEntries) request.filter += std::string("|") + e.text;
  return request;
}

std::optional<FieldBookFormat> FieldBookEntry(int filterIndex, int entriesBefore) {
  const int entry = filterIndex - entriesBefore - 1;
  if (entry < 0 || entry >= static_cast<int>(kEntries.size())) return std::nullopt;
  return kEntries[static_cast<std::size_t>(entry)].format;
}

bool ImportChosenFieldBook(MainWindow& window) {
  auto* own = dynamic_cast<QtJobPrompts*>(&window.Prompts());
  if (own == nullptr) return false;
  const std::optional<FieldBookFileChoice> choice = own->TakeFieldBookChoice();
  if (!choice) return false;
  ImportFieldBookFile(window.CurrentJob(), *own, choice->path, choice->format);
  return true;
}

}  // namespace ostrel
