// The serial ports Windows knows, for `ostrel ports` and the first run's
// default port (serial_port_win32.h).
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/win32_text.h"
#include "native_serial/serial_port_win32.h"

namespace ostrel {

namespace {

using win32::Utf8;

// A text from a registry value or device property, without its ending
// zeros.
std::wstring Trimmed(std::wstring text) {
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::wstring DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD type = 0;
  DWORD size = 0;
  ::SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, nullptr, 0, &size);
  if (size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                           reinterpret_cast<BYTE*>(value.data()), size, nullptr)) {
    return {};
  }
  return Trimmed(value);
}

std::wstring RegistryText(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return {};
  }
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  return Trimmed(value);
}

bool IsComName(const std::wstring& name) {
  return name.size() > 3 && (name[0] == L'C' || name[0] == L'c') && (name[1] == L'O' || name[1] == L'o') &&
         (name[2] == L'M' || name[2] == L'm');
}

// "USB-SERIAL CH340 (COM3)" -> "USB-SERIAL CH340": the port's name is shown
// beside it anyway.
std::wstring WithoutPortName(std::wstring text, const std::wstring& port) {
  const std::wstring tail = L" (" + port + L")";
  if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
    text.resize(text.size() - tail.size());
  }
  return text;
}

void AddSetupApiPorts(std::vector<PortInfo>& ports) {
  const HDEVINFO devices = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    const HKEY key = ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const std::wstring name = RegistryText(key, L"PortName");
    ::RegCloseKey(key);
    // The class holds printer ports too.
    if (!IsComName(name)) continue;
    std::wstring description = DeviceProperty(devices, device, SPDRP_FRIENDLYNAME);
    if (description.empty()) description = DeviceProperty(devices, device, SPDRP_DEVICEDESC);
    const std::wstring maker = DeviceProperty(devices, device, SPDRP_MFG);
    const std::wstring enumerator = DeviceProperty(devices, device, SPDRP_ENUMERATOR_NAME);
    const bool usb = enumerator == L"USB" || enumerator == L"FTDIBUS" || enumerator == L"USBSER";
    ports.push_back(PortInfo{Utf8(name), std::string(), Utf8(WithoutPortName(description, name)),
                             Utf8(maker), usb});
  }
  ::SetupDiDestroyDeviceInfoList(devices);
}

// Ports that only the device map names (some virtual and Bluetooth ports).
void AddDeviceMapPorts(std::vector<PortInfo>& ports) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[256];
    DWORD nameLength = 256;
    wchar_t data[256];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    const LONG rc = ::RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    const std::string name = Utf8(Trimmed(std::wstring(data, dataSize / sizeof(wchar_t))));
    const bool known = std::any_of(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.name == name; });
    if (!known && !name.empty()) ports.push_back(PortInfo{name, std::string(), std::string(), std::string(), false});
  }
  ::RegCloseKey(key);
}

}  // namespace

std::vector<PortInfo> Win32SerialPortInfos() {
  std::vector<PortInfo> ports;
  AddSetupApiPorts(ports);
  AddDeviceMapPorts(ports);
  return OrderPorts(std::move(ports));
}

}  // namespace ostrel
