#pragma once
// Where data text meets a person: the job's GBK byte strings become QStrings
// for the views and dialogs, and text typed or pasted by the user goes back
// to GBK bytes before it reaches the job.
#include <QString>
#include <string>
#include <string_view>

namespace ostrel {

QString FromGbk(std::string_view bytes);
std::string ToGbk(const QString& text);

// Display texts of the program (captions, messages) are UTF-8.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace ostrel
