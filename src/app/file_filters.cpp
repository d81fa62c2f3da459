#include "app/file_filters.h"

#include "app/gbk_text.h"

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

}  // namespace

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
