#include "app/native_path.h"

#include <QDir>

namespace ostrel {

// Qt's dialogs and drops give paths with forward slashes; the job, its
// caption, the recent jobs and the messages keep the Windows form
// (C:\folder\job.BDT), as every other program there shows them.
std::string PathFromQString(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

QString QStringFromPath(const std::string& path) { return QString::fromStdString(path); }

}  // namespace ostrel
