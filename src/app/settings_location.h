#pragma once
// Where the desktop program looks for its settings file "Commpara": the
// working directory and the program's directory. Tests point both at
// directories of their own so that no run reads or writes a real one.
#include <optional>

#include "exchange/UserDefinedFormat.h"

namespace ostrel {

// The directories in force: those set by SetAppSettingsDirs, otherwise the
// process's working directory and the executable's directory as they are now.
SettingsDirs AppSettingsDirs();
// Overrides the directories; nothing restores the default.
void SetAppSettingsDirs(std::optional<SettingsDirs> dirs);

}  // namespace ostrel
