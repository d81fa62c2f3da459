#include "app/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ostrel {

QString SongFamily() {
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    // Song (Ming) faces first, then CJK sans faces.
    for (const char* candidate : {"SimSun", "NSimSun", "AR PL UMing CN", "AR PL SungtiL GB",
                                  "AR PL UMing TW", "Noto Serif CJK SC", "WenQuanYi Zen Hei",
                                  "Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
      if (installed.contains(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    }
    return QString();
  }();
  return family;
}

QFont SongFont(int pixelSize, bool bold) {
  QFont font;
  if (!SongFamily().isEmpty()) font.setFamilies({SongFamily()});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont ListingFont(int pixelSize) {
  QFont font;
  QStringList families{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                       QStringLiteral("DejaVu Serif")};
  if (!SongFamily().isEmpty()) families << SongFamily();
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  return font;
}

QFont TableFont(int pixelSize) {
  QFont font;
  // Consolas: Windows' own fixed-width face.
  QStringList families{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Consolas")};
  if (!SongFamily().isEmpty()) families << SongFamily();
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace ostrel
