// Connecting as a new user does: Connect, the board in the port picker (the built-in simulated one,
// or one on a serial port), the identity on the overview; then away and back again.

#include <gtest/gtest.h>

#include "e2e/board_on_virtual_port.h"
#include "e2e/running_program.h"
#include "shared/ui/ui_text.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel::testing {
namespace {

TEST(Connection, TheSimulatedBoardPickedInThePickerIsConnectedAndIdentifiedWithinTwoSeconds) {
  RunningProgram program({"--demo"});
  EXPECT_EQ(program.connectionStatus(), uiTr("connection.disconnected"));
  EXPECT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion, 2s));
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

TEST(Connection, DisconnectingAndConnectingAgainIdentifiesTheBoardAgain) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));

  ASSERT_TRUE(program.click(QStringLiteral("connect-button")));  // now Disconnect
  ASSERT_TRUE(waitUntil([&] {
    return program.connectionStatus() == uiTr("connection.disconnected") &&
           program.shownSoftwareVersion() != kFactoryVersion;
  }));

  EXPECT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

TEST(Connection, WithoutDemoTheBoardOnASerialPortPickedInThePickerIsIdentified) {
  VANTREL_REQUIRE_VIRTUAL_SERIAL();
  BoardOnVirtualPort board;
  ASSERT_TRUE(board.running());
  RunningProgram program({});
  EXPECT_TRUE(program.connectAndIdentify(board.portName(), kFactoryVersion));
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

}  // namespace
}  // namespace vantrel::testing
