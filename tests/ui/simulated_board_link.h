#pragma once

// The application's serial and session controllers over the in-process simulated board, on
// virtual time, for the page and shell tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/device_session/device_session_controller_view.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/simulated_serial_transport_factory.h"
#include "support/run_on_virtual_time.h"

namespace vantrel::testing {

// The serial and session controllers of the application, on one simulated board.
class SimulatedBoardLink {
 public:
  // The session reads `sessionClock` for its wall-clock milliseconds and the serial log
  // `serialClock` for its times (zero when not given).
  SimulatedBoardLink(VirtualScheduler& scheduler, sim::BoardSettings settings,
                     std::function<std::int64_t()> sessionClock = {},
                     std::function<WallClockTime()> serialClock = {})
      : scheduler_(scheduler),
        board(std::make_shared<sim::SimulatedBoard>(scheduler, std::move(settings))),
        serial(std::make_shared<SerialConnectionController>(
            std::make_shared<sim::SimulatedSerialTransportFactory>(scheduler, board), scheduler,
            serialClock ? std::move(serialClock) : [] { return WallClockTime{}; })),
        session(std::make_shared<DeviceSessionController>(
            serial, scheduler,
            sessionClock ? std::move(sessionClock) : [] { return std::int64_t{0}; })),
        view(std::make_shared<DeviceSessionControllerView>(session)) {}

  ~SimulatedBoardLink() {
    session->dispose();
    serial->dispose();
    scheduler_.runUntilIdle();
  }

  // Connects and lets the board identify itself.
  void connect() {
    runToEnd(scheduler_, serial->connect());
    scheduler_.advanceBy(std::chrono::milliseconds(100));
    ASSERT_TRUE(session->deviceInfoReady());
  }
  void disconnect() { runToEnd(scheduler_, serial->disconnect()); }

 private:
  VirtualScheduler& scheduler_;

 public:
  std::shared_ptr<sim::SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<DeviceSessionControllerView> view;
};

}  // namespace vantrel::testing
