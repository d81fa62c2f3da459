#include "link/port_list.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "link/transfer_protocol.h"

namespace ostrel {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The file-name part of a device path ("/dev/ttyUSB0" -> "ttyUSB0").
std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int KindRank(const PortInfo& port) {
  if (IsUsbSerialPort(port)) return 0;
  if (StartsWith(BaseName(port.name), "rfcomm")) return 1;
  return 2;
}

// "ttyS10" -> ("ttyS", 10); a name without a trailing number has -1.
std::pair<std::string, long> SplitNumber(std::string_view name) {
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == name.size() || name.size() - digits > 9) return {std::string(name), -1};
  return {std::string(name.substr(0, digits)), std::stol(std::string(name.substr(digits)))};
}

}  // namespace

bool IsUsbSerialPort(const PortInfo& port) {
  const std::string_view base = BaseName(port.name);
  return port.usb || StartsWith(base, "ttyUSB") || StartsWith(base, "ttyACM");
}

std::vector<PortInfo> OrderPorts(std::vector<PortInfo> ports) {
  std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
    return std::make_tuple(KindRank(a), SplitNumber(a.name)) <
           std::make_tuple(KindRank(b), SplitNumber(b.name));
  });
  return ports;
}

std::string DefaultPortName(const std::vector<PortInfo>& orderedPorts) {
  for (const PortInfo& port : orderedPorts) {
    if (IsUsbSerialPort(port)) return port.name;
  }
  return orderedPorts.empty() ? std::string() : orderedPorts.front().name;
}

std::string ChosenPortText(const std::vector<PortInfo>& orderedPorts, const std::string& chosen) {
  const std::string head = "没有保存的串口设置";
  for (const PortInfo& port : orderedPorts) {
    if (port.name != chosen) continue;
    const std::string description = PortDescription(port);
    const std::string named = port.name + (description.empty() ? "" : "（" + description + "）");
    if (IsUsbSerialPort(port)) return head + "，使用 USB 串口适配器 " + named + "。";
    return head + "，也没有 USB 串口适配器，使用系统列出的串口 " + named + "。";
  }
  return head + "，系统也没有列出任何串口，使用默认的 " + chosen + "。";
}

std::string PortDescription(const PortInfo& port) {
  if (port.description.empty()) return port.manufacturer;
  if (port.manufacturer.empty() || port.manufacturer == port.description) return port.description;
  return port.description + " (" + port.manufacturer + ")";
}

bool PortDeviceExists(const std::string& port) {
  if (port.empty()) return false;
  const std::filesystem::path device =
      port.find('/') == std::string::npos ? std::filesystem::path("/dev") / port
                                          : std::filesystem::path(port);
  std::error_code ec;
  return std::filesystem::exists(device, ec);
}

std::vector<PortEntry> PortEntries(const std::vector<PortInfo>& orderedPorts,
                                   const std::string& storedPort) {
  std::vector<PortEntry> entries;
  bool storedListed = storedPort.empty();
  for (const PortInfo& port : orderedPorts) {
    const std::string description = PortDescription(port);
    entries.push_back({port.name, description.empty() ? port.name : port.name + " — " + description});
    if (SameText(port.name, storedPort) || (!port.path.empty() && SameText(port.path, storedPort)))
      storedListed = true;
  }
  // The system's list leaves out devices it does not know as serial ports
  // (a pseudo-terminal, a device of a driver it does not describe); such a
  // port is absent only when its device is not there at all.
  if (!storedListed) {
    if (PortDeviceExists(storedPort)) {
      entries.push_back({storedPort, storedPort});
    } else {
      entries.push_back({storedPort, storedPort + " （不存在）", false});
    }
  }
  return entries;
}

std::string PortListLine(const PortInfo& port) {
  return (port.path.empty() ? port.name : port.path) + "\t" + PortDescription(port);
}

std::string PortOpenFailureText(std::string_view port, const PortOpenFailure& failure) {
  std::string text(kTextPortWarning);
  text += "\n串口 ";
  text += port.empty() ? std::string_view("（未设置）") : port;
  switch (failure.problem) {
    case PortProblem::NotPresent:
      text += "：系统中没有这个串口。请检查数据线或 USB 串口转换器是否已插好，或在通讯设置中选择另一个串口。";
      break;
    case PortProblem::Busy:
      text += "：串口正被其他程序使用。请先关闭占用它的程序（或另一个传输），再试一次。";
      break;
    case PortProblem::NoPermission: {
      const std::string group = failure.deviceGroup.empty() ? "dialout" : failure.deviceGroup;
      text += "：没有使用这个串口的权限。串口设备属于用户组 " + group +
              "，请把当前用户加入该组（例如 sudo usermod -aG " + group +
              " $USER），然后注销并重新登录。";
      break;
    }
    case PortProblem::Unknown:
      text += "：无法打开";
      if (!failure.systemText.empty()) text += "（" + failure.systemText + "）";
      text += "。";
      break;
  }
  return text;
}

}  // namespace ostrel
