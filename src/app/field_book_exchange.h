#pragma once
// The field books in the window: their entries in Import's file dialog,
// after every entry before them (the program's own and the GIS formats,
// which stay exactly as they are), and the import that follows the choice
// of one.
#include <optional>
#include <string>

#include "app/file_filters.h"
#include "observations/field_book.h"

namespace ostrel {

class MainWindow;

// A field-book entry chosen in Import's dialog.
struct FieldBookFileChoice {
  std::string path;
  FieldBookFormat format = FieldBookFormat::Gsi;
};

// `request` with the field-book entries appended to its filter.
FileDialogRequest WithFieldBookEntries(FileDialogRequest request);
// The format that filter entry `filterIndex` (1-based) of such a dialog
// stands for, or nothing for the entries before them (`entriesBefore`).
std::optional<FieldBookFormat> FieldBookEntry(int filterIndex, int entriesBefore);

// After the program's Import command: when its dialog chose a field-book
// entry, its coordinate records become the job. Returns whether one was
// chosen.
bool ImportChosenFieldBook(MainWindow& window);

}  // namespace ostrel
