#include "app/gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ostrel {

QString FromGbk(std::string_view bytes) {
  // Stateless: a double-byte character cut in half at the end of a cell
  // shows as a replacement character instead of vanishing.
  QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToGbk(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ostrel
