#include "app/native_path.h"

namespace ostrel {

std::string PathFromQString(const QString& path) { return path.toStdString(); }

QString QStringFromPath(const std::string& path) { return QString::fromStdString(path); }

}  // namespace ostrel
