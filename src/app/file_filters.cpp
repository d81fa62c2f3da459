#include "app/file_filters.h"

#include <array>
#include <utility>

#include "app/gbk_text.h"
#include "base/gbk.h"

namespace ostrel {

namespace {

QStringList Items(std::string_view pairs) { return FromUtf8(pairs).split(QLatin1Char('|')); }

// A pattern as the dialog takes it. Qt's own file dialog matches name
// filters without regard to case (unless told otherwise), so "*.BDT" also
// lists "a.bdt" as it stands. The pattern is kept plain rather than spelled
// as a glob such as "*.[Bb][Dd][Tt]": on a change of the filter entry the
// dialog gives the typed name the new pattern's suffix, and a glob there
// would garble "a.BDT" into "a.[Tt][Xx][Tt]". "*.*" becomes "*", whose empty
// suffix leaves the typed name as it is instead of turning it into "a.*".
QString DialogPattern(const QString& pattern) {
  return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

// The entry of a job file kind, in Open's and Save As's filters alike.
const char* KindEntry(JobFileKind kind) {
  switch (kind) {
    case JobFileKind::CoordinateRecord:
      return "全站仪坐标记录文件(*.BDT)|*.BDT";
    case JobFileKind::MeasurementData:
      return "全站仪测量数据文件(*.TSM)|*.TSM";
    case JobFileKind::Text:
      break;
  }
  return "文本文件(*.TXT)|*.TXT";
}

// The formats in the order of their filter entries.
constexpr std::array kImportEntries{ImportFormat::Pts, ImportFormat::Scs2002, ImportFormat::Sv300,
                                    ImportFormat::Cass, ImportFormat::Csv};
constexpr std::array kExportEntries{ExportFormat::Pts,  ExportFormat::Scs2002,
                                    ExportFormat::Sv300, ExportFormat::Cass,
                                    ExportFormat::Csv,  ExportFormat::Dxf,
                                    ExportFormat::UserDefined, ExportFormat::DxfHeader};

// The value of a filter entry (1-based), `entries` listed in filter order.
template <typename Entries>
auto EntryValue(const Entries& entries, int filterIndex)
    -> std::optional<typename Entries::value_type> {
  if (filterIndex < 1 || filterIndex > static_cast<int>(entries.size())) return std::nullopt;
  return entries[static_cast<std::size_t>(filterIndex - 1)];
}

FileDialogRequest Request(const char* title, std::string filter, const char* defaultExtension,
                          bool confirmOverwrite) {
  FileDialogRequest request;
  request.title = title;
  request.filter = std::move(filter);
  request.defaultExtension = defaultExtension;
  request.confirmOverwrite = confirmOverwrite;
  return request;
}

}  // namespace

FileDialogRequest OpenDialogRequest() {
  return Request(kOpenDialogTitle, kOpenDialogFilter, kDialogDefaultExtension, false);
}

FileDialogRequest SaveAsDialogRequest(const std::vector<JobFileKind>& kinds,
                                      std::string_view fileName) {
  std::string filter;
  for (JobFileKind kind : kinds) {
    if (!filter.empty()) filter += "|";
    filter += KindEntry(kind);
  }
  FileDialogRequest request = Request(kSaveDialogTitle, filter, kDialogDefaultExtension, true);
  request.fileName = std::string(fileName);
  return request;
}

JobFileKind SaveAsKindOfEntry(const std::vector<JobFileKind>& kinds, int filterIndex) {
  return EntryValue(kinds, filterIndex).value_or(kinds.front());
}

FileDialogRequest ImportDialogRequest() {
  return Request(kImportDialogTitle, kImportFilter, kImportDefaultExtension, false);
}

std::optional<ImportFormat> ImportFormatOfEntry(int filterIndex) {
  return EntryValue(kImportEntries, filterIndex);
}

FileDialogRequest ExportDialogRequest(const UserDefinedFormat& user) {
  FileDialogRequest request =
      Request(kExportDialogTitle, kExportFilter, kExportDefaultExtension, true);
  request.filter += "|";
  request.filter += GbkToUtf8(user.FormatName);
  request.filter += kUserFormatEntrySuffix;
  request.filter += "|";
  if (user.FileExt.empty()) {
    request.filter += "*.*";
    request.defaultExtension.clear();
  } else {
    request.filter += "*." + GbkToUtf8(user.FileExt);
  }
  request.filter += "|";
  request.filter += kDxfHeaderFilterEntry;
  return request;
}

std::optional<ExportFormat> ExportFormatOfEntry(int filterIndex) {
  return EntryValue(kExportEntries, filterIndex);
}

FileDialogRequest PolarExportDialogRequest() {
  return Request(kExportDialogTitle, kPolarExportFilter, kPolarExportDefaultExtension, true);
}

QStringList QtNameFilters(std::string_view pairs) {
  const QStringList items = Items(pairs);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
    QStringList globs;
    for (const QString& pattern : items[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      globs << DialogPattern(pattern.trimmed());
    filters << items[i] + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

int FilterEntryIndex(const QStringList& filters, const QString& selected) {
  const qsizetype exact = filters.indexOf(selected);
  if (exact >= 0) return static_cast<int>(exact);
  // With the patterns hidden the dialog may report the shown text only.
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (!selected.isEmpty() && filters[i].startsWith(selected)) return static_cast<int>(i);
  }
  return -1;
}

QString PatternExtension(const QString& pattern) {
  const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString ext = pattern.mid(dot + 1);
  if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) return {};
  return ext;
}

QString PatternOfEntry(std::string_view pairs, int index) {
  if (index < 0) return {};
  const QStringList items = Items(pairs);
  const qsizetype at = 2 * static_cast<qsizetype>(index) + 1;
  return at < items.size() ? items[at] : QString();
}

}  // namespace ostrel
