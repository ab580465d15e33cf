/*
 * Starts the board simulator program with its stdin and stdout on the device end of a virtual
 * serial port and talks to it through libserialport on the other end, the way the tool does.
 * start() enters the virtual serial environment, spawns the program and opens the port at 115200
 * baud, 8 data bits, no parity, one stop bit and no flow control. exchange() writes a request and
 * reads a fixed-length answer, and deviceInfo() builds on it to query and decode the device info.
 * The tests run a scripted session with a reboot into the bootloader and a firmware upgrade, then
 * a simulated cable pull. TearDown frees the port and stops the child.
 */
#include <gtest/gtest.h>
#include <libserialport.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_info.h"
#include "features/firmware/iap_frame.h"
#include "features/firmware/iap_reply_scanner.h"
#include "features/serial_connection/libserialport_counts.h"
#include "features/serial_protocol/standard_frame.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "support/child_process.h"
#include "virtual_serial/virtual_serial_gtest.h"
#include "virtual_serial/virtual_serial_port.h"

namespace vantrel::sim {
namespace {

using vantrel::testing::VirtualSerialEnvironment;
using vantrel::testing::VirtualSerialPort;
namespace dc = device_command;

// vantrel-board-sim on the device side of a virtual serial port, and the port opened through the
// real libserialport on the tool's side.
class BoardSimProgramTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extraArgs = {}) {
    VirtualSerialEnvironment::enter();
    port_.emplace();
    const int master = port_->releaseMaster();
    std::vector<std::string> args{VANTREL_BOARD_SIM, "--stdio"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    child_ = testing::spawnProgram({args, {}, {{STDIN_FILENO, master}, {STDOUT_FILENO, master}}});
    // Closing the parent's copy leaves the child as the only holder of the device end, so the
    // port's state follows the child alone.
    close(master);
    ASSERT_GT(child_, 0);
    ASSERT_EQ(sp_get_port_by_name(port_->name().c_str(), &serial_), SP_OK);
    ASSERT_EQ(sp_open(serial_, SP_MODE_READ_WRITE), SP_OK);
    sp_set_baudrate(serial_, 115200);
    sp_set_bits(serial_, 8);
    sp_set_parity(serial_, SP_PARITY_NONE);
    sp_set_stopbits(serial_, 1);
    sp_set_flowcontrol(serial_, SP_FLOWCONTROL_NONE);
  }

  void TearDown() override {
    if (serial_) {
      sp_close(serial_);
      sp_free_port(serial_);
    }
    if (child_ > 0) {
      kill(child_, SIGTERM);
      testing::waitForExit(child_);
    }
  }

  // Writes `request` and reads `answerLength` bytes (less when the board stays silent for 2 s).
  Bytes exchange(const Bytes& request, std::size_t answerLength) {
    EXPECT_EQ(vantrel_sp_blocking_write(serial_, request.data(), request.size(), 1000),
              static_cast<int>(request.size()));
    Bytes answer(answerLength);
    const int read = vantrel_sp_blocking_read(serial_, answer.data(), answer.size(), 2000);
    // A timeout or error gives a count of zero or less, which becomes an empty answer rather than
    // a negative size.
    answer.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return answer;
  }

  std::optional<DeviceInfo> deviceInfo() {
    const auto frame =
        decodeStandardFrame(exchange(encodeStandardFrame(dc::kDeviceInfoQuery, Bytes{}), 14));
    if (!frame.isSuccess()) return std::nullopt;
    return decodeDeviceInfo(frame.frame()->payload()).record();
  }

  std::optional<VirtualSerialPort> port_;
  sp_port* serial_ = nullptr;
  pid_t child_ = -1;
};

TEST_F(BoardSimProgramTest, AnswersAScriptedSessionAndAnUpgrade) {
  VANTREL_REQUIRE_VIRTUAL_SERIAL();
  start({"--software-version", "0x21", "--boot-time", "200ms"});
  // The single byte comes back unchanged.
  EXPECT_EQ(exchange({0xCC}, 1), Bytes{0xCC});
  auto info = deviceInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(info->softwareVersionRaw(), 0x21);

  const auto sensor =
      decodeStandardFrame(exchange(encodeStandardFrame(dc::kSensorQuery, Bytes{0}), 26));
  ASSERT_TRUE(sensor.isSuccess());
  EXPECT_EQ(sensor.frame()->command(), dc::kSensorAnswer);

  // The system action with payload 0x02 gets a frame with command 144 and no payload; the 400 ms
  // sleep after it outlasts the 200 ms boot time passed to start.
  EXPECT_EQ(exchange(encodeStandardFrame(dc::kSystemAction, Bytes{0x02}), 6),
            encodeStandardFrame(144, Bytes{}));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  info = deviceInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->runMode(), DeviceRunMode::bootloader);

  const Bytes accepted = buildIapReply(IapAckStatus::accepted);
  const Bytes image = randomBytes(200, 4);
  // The upgrade goes begin, erase, program and verify for every chunk, then end, and each step
  // must be accepted; the opening block carries version 0x22, which the device reports after
  // restarting.
  EXPECT_EQ(exchange(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode()), 6),
            accepted);
  EXPECT_EQ(exchange(buildIapEraseFrame(), 6), accepted);
  for (const Bytes& chunk : splitFirmwareChunks(image))
    EXPECT_EQ(exchange(buildIapProgramFrame(chunk), 6), accepted);
  for (const Bytes& chunk : splitFirmwareChunks(image))
    EXPECT_EQ(exchange(buildIapVerifyFrame(chunk), 6), accepted);
  EXPECT_EQ(exchange(buildIapEndFrame(), 6), accepted);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  info = deviceInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(info->softwareVersionRaw(), 0x22);
}

TEST_F(BoardSimProgramTest, PullingTheCableLooksLikeAnUnpluggedAdapter) {
  VANTREL_REQUIRE_VIRTUAL_SERIAL();
  // The simulator drops the line after two bytes from the tool, so the first ping is answered and
  // the second is not.
  start({"--disconnect-after-bytes", "2"});
  EXPECT_EQ(exchange({0xCC}, 1), Bytes{0xCC});
  EXPECT_TRUE(exchange({0xCC}, 1).empty());
  int status = 0;
  ASSERT_EQ(waitpid(child_, &status, 0), child_);
  // Resetting child_ keeps TearDown from killing and waiting on a process that has already been
  // reaped.
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // With the child gone, asking how many bytes are waiting fails with a negative result.
  EXPECT_LT(vantrel_sp_input_waiting(serial_), 0);
}

}  // namespace
}  // namespace vantrel::sim
