/*
 * Checks three small parts of the serial connection feature. The first is how a port descriptor
 * builds its display name from a port name and an optional description. The second is how logged
 * bytes print as hex. The third is the fixed line settings the device is opened with, whose
 * snapshot compares and hashes by value.
 */
#include "features/serial_connection/serial_port_descriptor.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_connection/windows_serial_port_config.h"

namespace vantrel {
namespace {

TEST(SerialPortDescriptorTest, DisplayNameJoinsTheTrimmedDescription) {
  struct Case {
    std::optional<std::string> description;
    std::string expected;
  };
  // Only leading and trailing blanks are cut, including ideographic and no-break spaces, while
  // inner runs stay, so "  a  b  " gives "a  b". A description that is empty after trimming, or
  // absent, leaves the bare port name with no " - ".
  const std::vector<Case> cases = {
      {"  USB-SERIAL CH340  ", "COM3 - USB-SERIAL CH340"},
      {"USB-SERIAL CH340", "COM3 - USB-SERIAL CH340"},
      {"\t\r\nUSB 串行设备\u3000\u00A0", "COM3 - USB 串行设备"},
      {"  a  b  ", "COM3 - a  b"},
      {"   ", "COM3"},
      {"\u3000", "COM3"},
      {"", "COM3"},
      {std::nullopt, "COM3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ((SerialPortDescriptor{"COM3", c.description}.displayName()), c.expected);
  }
}

TEST(SerialLogEntryTest, HexIsUpperCasePairsSeparatedByOneBlank) {
  EXPECT_EQ(formatSerialHex(Bytes{10, 27, 255}), "0A 1B FF");
  EXPECT_EQ(formatSerialHex(Bytes{0x00}), "00");
  EXPECT_EQ(formatSerialHex(Bytes{}), "");
}

TEST(WindowsSerialPortConfigTest, TheDeviceConfigurationIs115200EightNoneOne) {
  EXPECT_EQ(kDeviceSerialPortConfig.baudRate, 115200);
  EXPECT_EQ(kDeviceSerialPortConfig.dataBits, 8);
  EXPECT_EQ(kDeviceSerialPortConfig.stopBits, 1);
  EXPECT_EQ(kDeviceSerialPortConfig.parity, WindowsSerialParity::none);
  EXPECT_EQ(kDeviceSerialPortConfig.flowControl, WindowsSerialFlowControl::none);

  WindowsSerialPortConfigSnapshot other = kDeviceSerialPortConfig;
  other.baudRate = 9600;
  EXPECT_NE(other, kDeviceSerialPortConfig);
  // The default-constructed snapshot equals one of the other two, so three inserts leave two
  // elements.
  std::unordered_set<WindowsSerialPortConfigSnapshot> set{kDeviceSerialPortConfig, other,
                                                          WindowsSerialPortConfigSnapshot{}};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace vantrel
