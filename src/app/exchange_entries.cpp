#include "app/exchange_entries.h"

#include <algorithm>
#include <vector>

#include "app/gis_exchange.h"
#include "exchange/landxml.h"

namespace ostrel {

namespace {

template <typename Format>
struct AddedEntry {
  const char* entry;  // "description|pattern"
  Format format;
};

constexpr const char* kLandXmlEntry = "LandXML 1.2 文件(*.xml)|*.xml";

std::vector<AddedEntry<ExportFormat>> AddedExportEntries() {
  std::vector<AddedEntry<ExportFormat>> entries;
  if (LandXmlAvailable()) entries.push_back({kLandXmlEntry, ExportFormat::LandXml});
  entries.push_back({"徕卡 GSI-16 坐标文件(*.gsi)|*.gsi", ExportFormat::Gsi16});
  entries.push_back({"索佳 SDR33 坐标文件(*.sdr)|*.sdr", ExportFormat::Sdr33});
  return entries;
}

std::vector<AddedEntry<ImportFormat>> AddedImportEntries() {
  std::vector<AddedEntry<ImportFormat>> entries;
  if (LandXmlAvailable()) entries.push_back({kLandXmlEntry, ImportFormat::LandXml});
  return entries;
}

template <typename Format>
void Append(FileDialogRequest& request, const std::vector<AddedEntry<Format>>& entries) {
  for (const AddedEntry<Format>& added : entries) {
    request.filter += '|';
    request.filter += added.entry;
  }
}

template <typename Format>
std::optional<Format> FormatOfEntry(int filterIndex, int before,
                                    const std::vector<AddedEntry<Format>>& entries) {
  const int at = filterIndex - before - 1;
  if (at < 0 || at >= static_cast<int>(entries.size())) return std::nullopt;
  return entries[static_cast<std::size_t>(at)].format;
}

}  // namespace

int FilterEntryCount(std::string_view pairs) {
  if (pairs.empty()) return 0;
  return static_cast<int>((std::count(pairs.begin(), pairs.end(), '|') + 1) / 2);
}

FileDialogRequest ExportDialogWithAllEntries(const UserDefinedFormat& user) {
  FileDialogRequest request = ExportDialogOfferingGis(user);
  Append(request, AddedExportEntries());
  return request;
}

FileDialogRequest ImportDialogWithAllEntries() {
  FileDialogRequest request = ImportDialogOfferingGis();
  Append(request, AddedImportEntries());
  return request;
}

std::optional<ExportFormat> AddedExportFormatOfEntry(int filterIndex, const UserDefinedFormat& user) {
  return FormatOfEntry(filterIndex, FilterEntryCount(ExportDialogOfferingGis(user).filter),
                       AddedExportEntries());
}

std::optional<ImportFormat> AddedImportFormatOfEntry(int filterIndex) {
  return FormatOfEntry(filterIndex, FilterEntryCount(ImportDialogOfferingGis().filter),
                       AddedImportEntries());
}

}  // namespace ostrel
