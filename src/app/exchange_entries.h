#pragma once
// The whole lists of Export's and Import's file dialogs: the program's own
// entries and the GIS ones (app/gis_exchange.h) exactly as they are, then
// the exchange formats added after them: LandXML 1.2 (both ways, where the
// build has it), and the coordinate files of Leica (GSI-16) and Sokkia
// (SDR33) instruments (Export).
#include <optional>

#include "app/file_filters.h"
#include "exchange/data_format.h"

namespace ostrel {

// Export's dialog with `user` as its seventh entry, every entry included.
FileDialogRequest ExportDialogWithAllEntries(const UserDefinedFormat& user);
// Import's dialog, every entry included.
FileDialogRequest ImportDialogWithAllEntries();

// The added format that entry `filterIndex` (1-based) of those dialogs
// stands for; nothing for the program's own and the GIS entries.
std::optional<ExportFormat> AddedExportFormatOfEntry(int filterIndex, const UserDefinedFormat& user);
std::optional<ImportFormat> AddedImportFormatOfEntry(int filterIndex);

// How many description and pattern pairs a filter holds.
int FilterEntryCount(std::string_view pairs);

}  // namespace ostrel
