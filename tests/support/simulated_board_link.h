#pragma once

// The application's device link over a simulated board in this process, on virtual time, for
// the controller, page and shell tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/device_session/device_link.h"
#include "features/device_session/device_session_controller_view.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport.h"
#include "support/run_on_virtual_time.h"

namespace vantrel::testing {

// A board whose readings hold still and carry no noise, so that every sample is the same.
inline sim::BoardSettings steadyBoard(DeviceBoardType type, std::uint8_t hardwareVersion = 0x42,
                                      double linePositionMm = 0.0) {
  sim::BoardSettings settings;
  settings.identity.boardType = type;
  settings.identity.hardwareVersion = hardwareVersion;
  settings.sensor.linePositionMm = linePositionMm;
  settings.sensor.paused = true;
  settings.sensor.noise = 0.0;
  return settings;
}

// The serial and session controllers of the application on one simulated board. Each connection
// reaches the board plugged in at the time; `plug` swaps it for another.
class SimulatedBoardLink {
 public:
  // The session reads `sessionClock` for its wall-clock milliseconds (the virtual time when not
  // given) and the serial log `serialClock` for its times (zero when not given).
  explicit SimulatedBoardLink(VirtualScheduler& scheduler, sim::BoardSettings settings = {},
                              DeviceSessionController::WallClock sessionClock = {},
                              SerialConnectionController::WallClock serialClock = {})
      : board(std::make_shared<sim::SimulatedBoard>(scheduler, std::move(settings))),
        scheduler_(scheduler),
        link_(
            std::make_shared<PluggedBoardFactory>(scheduler, board), scheduler,
            serialClock ? std::move(serialClock) : [] { return WallClockTime{}; },
            sessionClock ? std::move(sessionClock)
                         : [&scheduler] { return toMilliseconds(scheduler.now()); }) {}

  ~SimulatedBoardLink() {
    link_.dispose();
    scheduler_.runUntilIdle();
  }

  // The board the next connection reaches.
  sim::SimulatedBoard& plug(sim::BoardSettings settings) {
    board = std::make_shared<sim::SimulatedBoard>(scheduler_, std::move(settings));
    return *board;
  }

  // Connects and lets `settle` of virtual time pass, in which the board identifies itself.
  void connectAndSettle(Duration settle = std::chrono::milliseconds(100)) {
    runToEnd(scheduler_, serial->connect());
    scheduler_.advanceBy(settle);
  }
  // Connects and lets the board identify itself.
  void connect() {
    connectAndSettle();
    ASSERT_TRUE(session->deviceInfoReady());
  }
  void disconnect() {
    runToEnd(scheduler_, serial->disconnect());
    scheduler_.runUntilIdle();
  }

  // The chunks written to the board since the last call, as hex text.
  std::vector<std::string> takeSent() {
    std::vector<std::string> sent;
    const std::vector<SerialLogEntry> logs = serial->logs();
    for (std::size_t i = seen_; i < logs.size(); ++i) {
      if (logs[i].direction == SerialLogDirection::tx) sent.push_back(logs[i].hex);
    }
    seen_ = logs.size();
    return sent;
  }

  // The board plugged in now.
  std::shared_ptr<sim::SimulatedBoard> board;

 private:
  // Hands out a transport to whichever board is plugged in at the time of the request.
  class PluggedBoardFactory final : public SerialTransportFactory {
   public:
    PluggedBoardFactory(Scheduler& scheduler, const std::shared_ptr<sim::SimulatedBoard>& board)
        : scheduler_(scheduler), board_(board) {}
    bool hasPortPicker() const override { return true; }
    Task<std::shared_ptr<SerialTransport>> requestTransport() override {
      co_return std::make_shared<sim::SimulatedSerialTransport>(scheduler_, board_);
    }

   private:
    Scheduler& scheduler_;
    const std::shared_ptr<sim::SimulatedBoard>& board_;
  };

  VirtualScheduler& scheduler_;
  DeviceLink link_;
  std::size_t seen_ = 0;

 public:
  const std::shared_ptr<SerialConnectionController>& serial = link_.serial();
  const std::shared_ptr<DeviceSessionController>& session = link_.session();
  std::shared_ptr<DeviceSessionControllerView> view =
      std::make_shared<DeviceSessionControllerView>(session);
};

}  // namespace vantrel::testing
