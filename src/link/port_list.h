#pragma once
// The serial ports as the settings dialog and `ostrel ports` show them, the
// port chosen when nothing is stored yet, and the words for a port that will
// not open. Plain rules over what the system reported, so that they can be
// checked with made-up port lists.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// One serial port as the system reports it.
struct PortInfo {
  std::string name;          // what the port is opened and stored by: "ttyUSB0"
  std::string path;          // device path: "/dev/ttyUSB0"
  std::string description;   // "USB-Serial Controller", may be empty
  std::string manufacturer;  // "Prolific Technology Inc.", may be empty
  bool usb = false;          // a USB adapter (the system gave a USB vendor id)
};

// What a port entry of the settings dialog stands for.
struct PortEntry {
  std::string name;   // stored and opened as it stands
  std::string label;  // shown (UTF-8)
  bool present = true;
};

// Whether the port is a USB adapter: the system said so, or its name is
// that of one (ttyUSB, ttyACM).
bool IsUsbSerialPort(const PortInfo& port);

// The ports in the order they are offered: USB adapters first, then
// Bluetooth (rfcomm), then the rest; within each kind by name, with the
// numbers in their numeric order (ttyS2 before ttyS10).
std::vector<PortInfo> OrderPorts(std::vector<PortInfo> ports);

// The port for a first run without settings: the first USB adapter of the
// ordered list, else its first port; empty when there is none.
std::string DefaultPortName(const std::vector<PortInfo>& orderedPorts);

// Said when nothing stored or asked for names a port and the transfer takes
// `chosen` (ApplyDefaultPort's choice, or the default it kept when the
// system lists no port): which port and why (UTF-8).
std::string ChosenPortText(const std::vector<PortInfo>& orderedPorts, const std::string& chosen);

// "description (manufacturer)", or whichever of the two is known.
std::string PortDescription(const PortInfo& port);

// The dialog's entries: every port of `orderedPorts`, labelled with its
// name and description; then `storedPort` when it is none of them (compared
// without regard to case, by name or device path), marked as not present
// only when PortDeviceExists says no.
std::vector<PortEntry> PortEntries(const std::vector<PortInfo>& orderedPorts,
                                   const std::string& storedPort);

// Whether the port's device is there: a path as it stands, a bare name
// under /dev.
bool PortDeviceExists(const std::string& port);

// One line of `ostrel ports`: the device path, a tab, the description.
std::string PortListLine(const PortInfo& port);

// Why a port would not open.
enum class PortProblem { Unknown, NotPresent, Busy, NoPermission };

struct PortOpenFailure {
  PortProblem problem = PortProblem::Unknown;
  std::string systemText;  // the system's own words, when it gave any
  std::string deviceGroup;  // the group that owns the device (no permission)
};

// The port warning with its details: the fixed first line
// "无法打开串口！程序无法正常运行！", then the port and the reason, and for
// no permission a hint about the group that owns serial devices.
std::string PortOpenFailureText(std::string_view port, const PortOpenFailure& failure);

}  // namespace ostrel
