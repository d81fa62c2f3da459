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

// Where the open and save dialogs start: the program's folder, or for an
// installed program the user's documents folder (home when there is none).
QString FirstDialogFolder();

// The folder an installed program's dialogs open in at a later use: the
// folder of the job's file, or empty to keep the last folder used. Always
// empty for a program whose folder can be written.
QString JobDialogFolder(const std::string& jobFileName, bool untitled);

}  // namespace ostrel
