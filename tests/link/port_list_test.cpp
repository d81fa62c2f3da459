// The port list of the settings dialog and `ostrel ports`, the first-run
// port, and the words for a port that will not open: made-up port lists.
#include "link/port_list.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

PortInfo Port(const std::string& name, bool usb = false, std::string description = {},
              std::string maker = {}) {
  return PortInfo{name, "/dev/" + name, std::move(description), std::move(maker), usb};
}

std::vector<std::string> Names(const std::vector<PortInfo>& ports) {
  std::vector<std::string> names;
  for (const PortInfo& p : ports) names.push_back(p.name);
  return names;
}

TEST(PortListTest, UsbAdaptersFirstThenBluetoothThenTheRestInNumberOrder) {
  const auto ordered = OrderPorts({Port("ttyS10"), Port("ttyS2"), Port("rfcomm0"), Port("ttyACM0"),
                                   Port("ttyUSB10"), Port("ttyUSB2"), Port("ttyAMA0"),
                                   Port("ttyXR0", /*usb=*/true)});
  EXPECT_EQ(Names(ordered), (std::vector<std::string>{"ttyACM0", "ttyUSB2", "ttyUSB10", "ttyXR0",
                                                      "rfcomm0", "ttyAMA0", "ttyS2", "ttyS10"}));
}

TEST(PortListTest, DefaultIsTheFirstUsbAdapterElseTheFirstPort) {
  struct Case {
    std::vector<PortInfo> ports;
    std::string expected;
  };
  const Case cases[] = {
      {OrderPorts({Port("ttyS0"), Port("ttyUSB1"), Port("ttyUSB0")}), "ttyUSB0"},
      {OrderPorts({Port("ttyS1"), Port("ttyS0")}), "ttyS0"},
      {OrderPorts({Port("ttyS0"), Port("ttyCH341", true)}), "ttyCH341"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultPortName(c.ports), c.expected);
}

// The port taken when nothing is stored is named, with why it was taken.
TEST(PortListTest, ThePortChosenIsNamedWithTheReason) {
  const std::vector<PortInfo> usb = {Port("ttyUSB0", true, "USB-Serial Controller", ""), Port("ttyS0")};
  EXPECT_EQ(ChosenPortText(usb, "ttyUSB0"), "没有保存的串口设置，使用 USB 串口适配器 ttyUSB0（USB-Serial Controller）。");
  EXPECT_EQ(ChosenPortText({Port("ttyS0")}, "ttyS0"), "没有保存的串口设置，也没有 USB 串口适配器，使用系统列出的串口 ttyS0。");
  EXPECT_EQ(ChosenPortText({}, "COM1"), "没有保存的串口设置，系统也没有列出任何串口，使用默认的 COM1。");
}

TEST(PortListTest, EntriesLabelWithDescriptionAndMarkTheAbsentStoredPort) {
  const std::vector<PortInfo> ports = {
      Port("ttyUSB0", true, "USB-Serial Controller", "Prolific Technology Inc."),
      Port("ttyACM0", true, "", "Arduino"), Port("ttyS0")};
  auto entries = PortEntries(ports, "ttyUSB3");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].label, "ttyUSB0 — USB-Serial Controller (Prolific Technology Inc.)");
  EXPECT_EQ(entries[1].label, "ttyACM0 — Arduino");
  EXPECT_EQ(entries[2].label, "ttyS0");
  EXPECT_EQ(entries[3].name, "ttyUSB3");
  EXPECT_EQ(entries[3].label, "ttyUSB3 （不存在）");
  EXPECT_FALSE(entries[3].present);
  // Stored by device path or in another case: it is there.
  EXPECT_EQ(PortEntries(ports, "/dev/ttyS0").size(), 3u);
  EXPECT_EQ(PortEntries(ports, "TTYS0").size(), 3u);
  EXPECT_EQ(PortEntries(ports, "").size(), 3u);
}

TEST(PortListTest, ListLineIsPathTabDescription) {
  EXPECT_EQ(PortListLine(Port("ttyUSB0", true, "FT232R USB UART", "FTDI")),
            "/dev/ttyUSB0\tFT232R USB UART (FTDI)");
  EXPECT_EQ(PortListLine(Port("ttyS0")), "/dev/ttyS0\t");
}

TEST(PortListTest, OpenFailureNamesThePortAndTheReason) {
  struct Case {
    PortOpenFailure failure;
    std::string mustHave;
  };
  const Case cases[] = {
      {{PortProblem::NotPresent, "No such file or directory", ""}, "系统中没有这个串口"},
      {{PortProblem::Busy, "", ""}, "正被其他程序使用"},
      {{PortProblem::NoPermission, "", "uucp"}, "用户组 uucp，请把当前用户加入该组（例如 sudo usermod -aG uucp $USER）"},
      {{PortProblem::NoPermission, "", ""}, "dialout"},
      {{PortProblem::Unknown, "Input/output error", ""}, "（Input/output error）"},
  };
  for (const Case& c : cases) {
    const std::string text = PortOpenFailureText("ttyUSB0", c.failure);
    // The fixed warning stays the first line.
    EXPECT_EQ(text.substr(0, text.find('\n')), "无法打开串口！程序无法正常运行！");
    EXPECT_NE(text.find("串口 ttyUSB0："), std::string::npos) << text;
    EXPECT_NE(text.find(c.mustHave), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace ostrel
