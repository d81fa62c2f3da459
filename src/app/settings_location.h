#pragma once
// Where the desktop program looks for its settings file "Commpara": the
// working directory and the program's directory. Tests point both at
// directories of their own so that no run reads or writes a real one.
#include <QString>
#include <optional>

#include "exchange/user_defined_format.h"

namespace ostrel {

// The directories in force: those set by SetAppSettingsDirs, otherwise the
// process's working directory and the executable's directory as they are now.
SettingsDirs AppSettingsDirs();
// Overrides the directories; nothing restores the default.
void SetAppSettingsDirs(std::optional<SettingsDirs> dirs);

// An installed program: its folder cannot be written, so its settings live
// in the user's folder (AppSettingsDirs().userDir is set).
bool InstalledProgram();

// Where the open and save dialogs start when nothing else is known: the
// user's documents folder, else the program's folder when it can be written
// (never an installed program's), else home.
QString FirstDialogFolder();

}  // namespace ostrel
