#pragma once
// A path between Qt and the core: QString in the windows, std::string in the
// core, whose paths are the file system's bytes on POSIX and UTF-8 on
// Windows (base/platform.h). One file per system: native_path_posix.cpp,
// native_path_win32.cpp. (Windows' "local 8-bit" is its ANSI code page,
// which cannot hold every name; it is never used for a path.)
#include <QString>
#include <string>

namespace ostrel {

std::string PathFromQString(const QString& path);
QString QStringFromPath(const std::string& path);

}  // namespace ostrel
