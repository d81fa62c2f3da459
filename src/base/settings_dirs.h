#pragma once
// Where the settings file "Commpara" is read and written.
//
// A program whose own folder can be written keeps the file next to itself:
// the port section is read from and stored into the program folder's file
// (read only when a "Commpara" exists in the working or the program folder),
// the user-defined format is read from the first "Commpara" in the working
// folder, then the program folder, and written into the working folder.
//
// An installed program (its folder cannot be written, or is a system program
// folder) keeps the file in the user's configuration folder instead: both
// sections are read from there first and stored there; while the user has
// no file yet, the places above are read as before, so a file that an
// administrator put next to the program serves as the starting point.
#include <optional>
#include <string>

namespace ostrel {

inline constexpr const char* kSettingsFile = "Commpara";

struct SettingsDirs {
  std::string workingDir;
  std::string programDir;
  // The user's configuration folder of the program when the program's folder
  // cannot be written; empty while it can (then nothing here changes).
  std::string userDir = {};
};

// The folder of the running program's executable (links resolved); empty
// when the system does not tell.
std::string ProgramDir();

// The process's working folder and ProgramDir(), with the user's folder set
// when the program's folder is not writable.
SettingsDirs DefaultSettingsDirs();

// $XDG_CONFIG_HOME (when absolute) or ~/.config, then "ostrel-com".
std::string UserSettingsDir();

// Whether the settings file may live in `programDir`: the folder exists and
// can be written, and it is not a system program folder (which a package
// manager owns even when the user is root).
bool ProgramDirWritable(const std::string& programDir);

// The file the user-defined section is read from, or nothing.
std::optional<std::string> LocateSettingsFile(const SettingsDirs& dirs);
// The file the user-defined section is written to (its folder is created).
std::string UserFormatTargetFile(const SettingsDirs& dirs);

// The file the port section is read from, or nothing.
std::optional<std::string> PortSettingsSourceFile(const SettingsDirs& dirs);
// The file the port section is stored into (its folder is created).
std::string PortSettingsTargetFile(const SettingsDirs& dirs);
// The file whose other lines a store into PortSettingsTargetFile keeps:
// the target itself, or, for a user who has no file yet, the file that was
// read; nothing when there is none.
std::optional<std::string> PortSettingsBaseFile(const SettingsDirs& dirs);

}  // namespace ostrel
