#pragma once
// The port section [ComPort1] of the settings file "Commpara" and the logic
// of the serial settings dialog (port list, baud list, OK).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_dirs.h"
#include "link/port_list.h"
#include "link/serial_port.h"

namespace ostrel {

inline constexpr std::string_view kPortSectionName = "ComPort1";

// Applies the port section of the INI text `fileBytes` to `settings`. Section
// and key names and value texts are compared without regard to case; a
// missing key leaves its setting as it is, an unknown value text gives the
// key's default (see the .cpp).
void ApplyPortSection(std::string_view fileBytes, PortSettings& settings);

// The INI text of `fileBytes` with the port section's entries replaced by
// those of `settings`; every other line stays where it is. An absent section
// is added at the end.
std::string StorePortSection(std::string_view fileBytes, const PortSettings& settings);

// The file form of ApplyPortSection: a file that does not exist loads
// nothing. Throws FileError.
void LoadPortSettings(const std::string& filePath, PortSettings& settings);

// What the transfer loads before its settings dialog: the port section of
// the file PortSettingsSourceFile names for `dirs` (the user's file first,
// when it has one; otherwise, when a settings file exists in the working or
// the program folder, the program folder's file, the only one ever read for
// the port). Returns whether that section named a port.
bool LoadStoredPortSettings(PortSettings& settings, const SettingsDirs& dirs);

// When `settings` names none of `orderedPorts`: the port a first run
// without stored settings uses (DefaultPortName), when there is one.
void ApplyDefaultPort(PortSettings& settings, const std::vector<PortInfo>& orderedPorts);
// Stores the port section where `dirs` keep it (throws FileError).
void StoreUserPortSettings(const SettingsDirs& dirs, const PortSettings& settings);

// The value texts written for each setting.
std::string BaudRateText(const PortSettings& settings);

// The settings dialog: it works directly on the transfer's port settings.
// The window shows PortEntries() / BaudEntries() with the selections below
// and calls SelectPort / SelectBaud on a change and Ok() on its OK button.
class PortSettingsDialog {
 public:
  struct BaudEntry {
    const char* text;
    std::int32_t rate;
  };
  static constexpr std::array<BaudEntry, 6> kBaudEntries{{{"600", 600},
                                                         {"1200", 1200},
                                                         {"2400", 2400},
                                                         {"4800", 4800},
                                                         {"9600", 9600},
                                                         {"19200", 19200}}};
  static constexpr int kDefaultBaudEntry = 4;  // "9600"

  // Creating the dialog: loads the stored settings into `port` when a
  // settings file exists in `workingDirectory` or `programDirectory` (always
  // from the program's directory), then fills and selects the lists.
  // `systemPorts` are the serial ports the system reports, in the order
  // they are offered. When no port is stored and the port's name is none of
  // them, the port becomes the first-run default (ApplyDefaultPort). A
  // stored port the system does not report is listed after them, marked as
  // not present.
  PortSettingsDialog(PortSettings& port, std::string programDirectory,
                     const std::string& workingDirectory, std::vector<PortInfo> systemPorts);
  // Ports known by name only.
  PortSettingsDialog(PortSettings& port, std::string programDirectory,
                     const std::string& workingDirectory, const std::vector<std::string>& systemPorts);
  // The same with the settings file where `dirs` keep it.
  PortSettingsDialog(PortSettings& port, SettingsDirs dirs, std::vector<PortInfo> systemPorts);
  PortSettingsDialog(PortSettings& port, SettingsDirs dirs, const std::vector<std::string>& systemPorts);

  // The names of the entries, and the entries with their labels.
  std::vector<std::string> PortEntries() const;
  const std::vector<PortEntry>& Entries() const { return ports_; }
  int SelectedPort() const { return selectedPort_; }  // -1: none
  int SelectedBaud() const { return selectedBaud_; }

  // The change handler of both lists: the port takes the selected name and
  // rate at once.
  void SelectPort(int index);
  void SelectBaud(int index);
  // A port typed by the user (a device path such as "/dev/ttyUSB3" or a
  // name): the port takes it at once; the entry of that name is selected
  // when there is one. Blank text changes nothing.
  void TypePort(const std::string& text);
  // OK: stores the port settings into the program directory's file (the
  // user's file for an installed program).
  void Ok();

 private:
  void ApplySelection();

  PortSettings& port_;
  SettingsDirs dirs_;
  std::vector<PortEntry> ports_;
  int selectedPort_ = -1;
  int selectedBaud_ = kDefaultBaudEntry;
};

}  // namespace ostrel
