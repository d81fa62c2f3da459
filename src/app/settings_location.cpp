#include "app/settings_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ostrel {

namespace {
std::optional<SettingsDirs>& Override() {
  static std::optional<SettingsDirs> dirs;
  return dirs;
}
}  // namespace

SettingsDirs AppSettingsDirs() {
  if (Override()) return *Override();
  return DefaultSettingsDirs();
}

void SetAppSettingsDirs(std::optional<SettingsDirs> dirs) { Override() = std::move(dirs); }

bool InstalledProgram() { return !AppSettingsDirs().userDir.empty(); }

QString FirstDialogFolder() {
  // The user's documents; the program's own folder only without them, and
  // only when the user may write there.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  if (!InstalledProgram()) {
    const QString programDir = QFile::decodeName(QByteArray::fromStdString(ProgramDir()));
    if (QFileInfo(programDir).isWritable()) return programDir;
  }
  return QDir::homePath();
}

}  // namespace ostrel
