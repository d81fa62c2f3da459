#include "native_serial/win32_comm.h"

#include <gtest/gtest.h>

#include "link/serial_port.h"

namespace ostrel {
namespace {

TEST(Win32PortDevice, NamesGoToTheDeviceNamespaceOnce) {
  EXPECT_EQ(Win32PortDevice("COM3"), "\\\\.\\COM3");
  // COM10 and above open only by their device name.
  EXPECT_EQ(Win32PortDevice("COM12"), "\\\\.\\COM12");
  EXPECT_EQ(Win32PortDevice("\\\\.\\COM12"), "\\\\.\\COM12");
}

TEST(Win32CommTimeouts, AreTheTransfersTimeouts) {
  const Win32CommTimeouts t = CommTimeoutsForTransfer();
  EXPECT_EQ(t.readInterval, 200u);
  EXPECT_EQ(t.readTotalConstant, 20000u);
  EXPECT_EQ(t.readTotalPerByte, 100u);
  EXPECT_EQ(t.writeTotalConstant, 1000u);
  EXPECT_EQ(t.writeTotalPerByte, 100u);
}

struct ErrorCase {
  const char* label;
  std::uint32_t error;
  PortProblem problem;
};

class Win32OpenError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Win32OpenError, TellsWhyThePortDidNotOpen) {
  EXPECT_EQ(PortProblemOfWin32Error(GetParam().error), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32OpenError,
    ::testing::Values(ErrorCase{"file_not_found", 2, PortProblem::NotPresent},
                      ErrorCase{"path_not_found", 3, PortProblem::NotPresent},
                      ErrorCase{"device_not_connected", 1167, PortProblem::NotPresent},
                      // Another program has the port: Windows says "access denied".
                      ErrorCase{"access_denied", 5, PortProblem::Busy},
                      ErrorCase{"sharing_violation", 32, PortProblem::Busy},
                      ErrorCase{"gen_failure", 31, PortProblem::Unknown}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
