#include "app/gbk_text.h"

#include "base/gbk.h"

namespace ostrel {

// The core's converter, so the window and the command-line tool show the
// same thing for bytes that are not GBK (a visible replacement character).
QString FromGbk(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return QString::fromStdString(GbkToUtf8(bytes));
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToGbk(const QString& text) { return Utf8ToGbk(text.toStdString()); }

}  // namespace ostrel
