#include "native_serial/win32_comm.h"

#include "link/serial_port.h"

namespace ostrel {

namespace {

// The Win32 error numbers this file tells apart (winerror.h).
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kInvalidName = 123;
constexpr std::uint32_t kBadPathName = 161;
constexpr std::uint32_t kDeviceNotConnected = 1167;

constexpr std::string_view kDeviceNamespace = "\\\\.\\";

}  // namespace

std::string Win32PortDevice(const std::string& port) {
  if (port.rfind(kDeviceNamespace, 0) == 0) return port;
  return std::string(kDeviceNamespace) + port;
}

Win32CommTimeouts CommTimeoutsForTransfer() {
  return {kReadIntervalTimeoutMs, kReadPerByteTimeoutMs, kReadTotalTimeoutMs, kWritePerByteTimeoutMs,
          kWriteTotalTimeoutMs};
}

PortProblem PortProblemOfWin32Error(std::uint32_t error) {
  switch (error) {
    case kFileNotFound:
    case kPathNotFound:
    case kInvalidName:
    case kBadPathName:
    case kDeviceNotConnected:
      return PortProblem::NotPresent;
    case kAccessDenied:
    case kSharingViolation:
      return PortProblem::Busy;
    default:
      return PortProblem::Unknown;
  }
}

}  // namespace ostrel
