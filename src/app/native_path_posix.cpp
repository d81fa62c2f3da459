#include <QFile>

#include "app/native_path.h"

namespace ostrel {

std::string PathFromQString(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString QStringFromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace ostrel
