/*
 * Checks the port adapter's listing against virtual serial ports built with chosen product and
 * serial strings. The adapter and the direct calls share one native bindings object, so a test can
 * compare the adapter's list with the raw port names. listByName keys the descriptors by port
 * name, so lookups do not depend on the listing's order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "features/serial_connection/native_serial_port_bindings.h"
#include "features/serial_connection/windows_serial_port_adapter.h"
#include "shared/async/virtual_scheduler.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel {
namespace {

using testing::VirtualSerialPort;
using testing::VirtualSerialPortOptions;

class SerialPortListingTest : public ::testing::Test {
 protected:
  void SetUp() override { VANTREL_REQUIRE_VIRTUAL_SERIAL(); }

  std::map<std::string, SerialPortDescriptor> listByName() {
    std::map<std::string, SerialPortDescriptor> byName;
    for (auto& port : adapter.listPorts())
      byName.emplace(port.name, port);
    return byName;
  }

  VirtualScheduler scheduler;
  std::shared_ptr<NativeSerialPortBindings> bindings =
      std::make_shared<NativeSerialPortBindings>(scheduler);
  WindowsSerialPortAdapter adapter{bindings};
};

TEST_F(SerialPortListingTest, ListsEveryPortWithItsDecodedDescription) {
  struct Case {
    VirtualSerialPortOptions options;
    // The display name after the port's own name; {tty} is the port's name without "/dev/".
    std::string shownAfterName;
  };
  // Surrounding spaces are trimmed, a serial number follows the product after another separator,
  // non-ASCII text passes through, and a blank description adds nothing after the name.
  const std::vector<Case> cases = {
      {{"  USB-SERIAL CH340  ", std::nullopt}, " - USB-SERIAL CH340"},
      {{"CP2102 USB to UART", "0001"}, " - CP2102 USB to UART - 0001"},
      {{"USB 串行设备", std::nullopt}, " - USB 串行设备"},
      {{"   ", std::nullopt}, ""},
      // Not a USB adapter: the library describes it by its device name.
      {{std::nullopt, std::nullopt}, " - {tty}"},
  };
  std::vector<std::unique_ptr<VirtualSerialPort>> ports;
  for (const Case& c : cases)
    ports.push_back(std::make_unique<VirtualSerialPort>(c.options));

  const auto listed = listByName();
  ASSERT_EQ(listed.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string& name = ports[i]->name();
    SCOPED_TRACE(name);
    ASSERT_TRUE(listed.count(name));
    std::string expected = cases[i].shownAfterName;
    if (auto at = expected.find("{tty}"); at != std::string::npos) {
      // Replaces the five characters of {tty} with the name after its five-character "/dev/"
      // prefix, so a port /dev/ttyV0 gives ttyV0.
      expected.replace(at, 5, name.substr(5));
    }
    EXPECT_EQ(listed.at(name).displayName(), name + expected);
  }
}

TEST_F(SerialPortListingTest, KeepsTheLibrarysOrderAndDropsUnpluggedPorts) {
  VirtualSerialPort first({"A", std::nullopt});
  VirtualSerialPort second;
  VirtualSerialPort third({"C", std::nullopt});

  // The adapter must keep the bindings' order exactly, while the order of the names themselves is
  // left open.
  const std::vector<std::string> names = bindings->listPortNames();
  std::vector<std::string> listedNames;
  for (const auto& port : adapter.listPorts())
    listedNames.push_back(port.name);
  EXPECT_EQ(listedNames, names);
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(first.name(), second.name(), third.name()));

  // Once unplugged, the second port no longer appears among the bindings' names.
  second.unplug();
  EXPECT_THAT(bindings->listPortNames(),
              ::testing::UnorderedElementsAre(first.name(), third.name()));
}

TEST_F(SerialPortListingTest, NoPortsGiveAnEmptyList) {
  EXPECT_TRUE(adapter.listPorts().empty());
}

}  // namespace
}  // namespace vantrel
