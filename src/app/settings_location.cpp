#include "app/settings_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/native_path.h"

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
  if (!InstalledProgram()) return QStringFromPath(ProgramDir());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QString JobDialogFolder(const std::string& jobFileName, bool untitled) {
  if (!InstalledProgram() || untitled || jobFileName.empty()) return {};
  const QFileInfo file(QStringFromPath(jobFileName));
  return file.absoluteDir().exists() ? file.absolutePath() : QString();
}

}  // namespace ostrel
