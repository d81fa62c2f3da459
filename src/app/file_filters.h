#pragma once
// The job commands describe a file dialog's filter as one text of
// "description|pattern|description|pattern..." pairs. The Qt file dialog
// wants one entry per pair.
#include <QStringList>
#include <string_view>

namespace ostrel {

// One Qt name filter per pair. The description is shown as it is (the dialog
// hides the part in parentheses that Qt reads its patterns from). Patterns
// stay plain ("*.BDT"); the widget dialog matches them regardless of case,
// as file dialogs do on the instrument users' systems, so "*.BDT" also lists
// "a.bdt". "*.*" is given as "*".
QStringList QtNameFilters(std::string_view pairs);
// The 0-based entry of `filters` that the dialog reports as `selected`, or -1.
int FilterEntryIndex(const QStringList& filters, const QString& selected);
// The extension of a pattern such as "*.BDT" ("BDT"), or "" for "*.*".
QString PatternExtension(const QString& pattern);
// The pattern of entry `index` (0-based) of the pairs, "" when none.
QString PatternOfEntry(std::string_view pairs, int index);

}  // namespace ostrel
