#pragma once

// The application's device link to vantrel-board-sim on a virtual serial port, through the real
// libserialport, on virtual time that follows the wall clock while the board answers in real
// time. Skipped where virtual serial ports cannot be made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_link.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "integration/board_sim_process.h"
#include "integration/pick_port_by_name.h"
#include "shared/async/virtual_scheduler.h"
#include "virtual_serial/real_io_pump.h"
#include "virtual_serial/virtual_serial_gtest.h"
#include "virtual_serial/virtual_serial_port.h"

namespace vantrel::testing {

class BoardSimLinkFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kWallEpochMs = 1'700'000'000'000;

  void SetUp() override {
    VANTREL_REQUIRE_VIRTUAL_SERIAL();
    port.emplace(VirtualSerialPortOptions{"USB-SERIAL CH340", {}});
    auto factory = createSerialTransportFactory(
        scheduler,
        [name = port->name()](SerialPortListing list) { return pickPort(name, std::move(list)); });
    link.emplace(
        factory, scheduler, [] { return WallClockTime{}; },
        [this] { return kWallEpochMs + toMilliseconds(scheduler.now()); });
    serial = link->serial();
    session = link->session();
  }

  void TearDown() override {
    if (!link) return;
    auto closing = link->close();
    closing.start();
    pumpUntil(scheduler, [&] { return closing.isReady(); });
    board.reset();
  }

  // Starts the board program on the port's device side; the port no longer holds it.
  void startBoard(std::vector<std::string> options) {
    const int master = port->releaseMaster();
    board = std::make_unique<BoardSimProcess>(master, std::move(options));
    ::close(master);
    ASSERT_TRUE(board->running());
  }

  void connectAndIdentify() {
    scheduler.spawn(serial->connect(), "connect");
    ASSERT_TRUE(runInRealTime(scheduler, [&] { return session->deviceInfoReady(); }));
  }

  VirtualScheduler scheduler;
  std::optional<VirtualSerialPort> port;
  std::unique_ptr<BoardSimProcess> board;
  std::optional<DeviceLink> link;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
};

}  // namespace vantrel::testing
