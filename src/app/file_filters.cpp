#include "app/file_filters.h"

#include <array>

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

template <typename Entries>
auto EntryValue(const Entries& entries, int filterIndex)
    -> std::optional<typename Entries::value_type> {
  if (filterIndex < 1 || filterIndex > static_cast<int>(entries.size())) return std::nullopt;
  return entries[static_cast<std::size_t>(filterIndex - 1)];
}

}  // namespace

FileDialogRequest OpenDialogRequest() {
  FileDialogRequest request;
  request.title = kOpenDialogTitle;
  request.filter = kOpenDialogFilter;
  request.defaultExtension = kDialogDefaultExtension;
  return request;
}

FileDialogRequest SaveAsDialogRequest(const std::vector<JobFileKind>& kinds,
                                      std::string_view fileName) {
  FileDialogRequest request;
  request.title = kSaveDialogTitle;
  for (JobFileKind kind : kinds) {
    if (!request.filter.empty()) request.filter += "|";
    request.filter += KindEntry(kind);
  }
  request.defaultExtension = kDialogDefaultExtension;
  request.fileName = std::string(fileName);
  request.confirmOverwrite = true;
  return request;
}

JobFileKind SaveAsKindOfEntry(const std::vector<JobFileKind>& kinds, int filterIndex) {
  if (filterIndex < 1 || filterIndex > static_cast<int>(kinds.size())) return kinds.front();
  return kinds[static_cast<std::size_t>(filterIndex - 1)];
}

FileDialogRequest ImportDialogRequest() {
  FileDialogRequest request;
  request.title = kImportDialogTitle;
  request.filter = kImportFilter;
  request.defaultExtension = kImportDefaultExtension;
  return request;
}

std::optional<ImportFormat> ImportFormatOfEntry(int filterIndex) {
  return EntryValue(kImportEntries, filterIndex);
}

FileDialogRequest ExportDialogRequest(const UserDefinedFormat& user) {
  FileDialogRequest request;
  request.title = kExportDialogTitle;
  request.filter = kExportFilter;
  request.defaultExtension = kExportDefaultExtension;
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
  request.confirmOverwrite = true;
  return request;
}

std::optional<ExportFormat> ExportFormatOfEntry(int filterIndex) {
  return EntryValue(kExportEntries, filterIndex);
}

FileDialogRequest PolarExportDialogRequest() {
  FileDialogRequest request;
  request.title = kExportDialogTitle;
  request.filter = kPolarExportFilter;
  request.defaultExtension = kPolarExportDefaultExtension;
  request.confirmOverwrite = true;
  return request;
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
