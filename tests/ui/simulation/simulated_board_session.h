#pragma once

// The session a page sees in the application, on virtual time: the real serial connection and
// device session controllers over a simulated board in this process. Shared by the widget tests
// and the OpenGL tests of the simulation page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport.h"

namespace vantrel::testing {

// Hands out a transport to whichever board is plugged in at the time of the request.
class PluggedBoardFactory final : public SerialTransportFactory {
 public:
  explicit PluggedBoardFactory(Scheduler& scheduler) : scheduler_(scheduler) {}

  bool hasPortPicker() const override { return true; }
  Task<std::shared_ptr<SerialTransport>> requestTransport() override {
    co_return std::make_shared<sim::SimulatedSerialTransport>(scheduler_, board);
  }

  std::shared_ptr<sim::SimulatedBoard> board;

 private:
  Scheduler& scheduler_;
};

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

class SimulatedBoardSession {
 public:
  explicit SimulatedBoardSession(VirtualScheduler& scheduler)
      : scheduler_(scheduler),
        factory_(std::make_shared<PluggedBoardFactory>(scheduler)),
        serial(std::make_shared<SerialConnectionController>(factory_, scheduler,
                                                            [] { return WallClockTime{}; })),
        session(std::make_shared<DeviceSessionController>(
            serial, scheduler, [&scheduler] { return toMilliseconds(scheduler.now()); })) {}

  ~SimulatedBoardSession() {
    session->dispose();
    serial->dispose();
    scheduler_.runUntilIdle();
  }

  // The board the next connection reaches.
  sim::SimulatedBoard& plug(sim::BoardSettings settings) {
    factory_->board = std::make_shared<sim::SimulatedBoard>(scheduler_, std::move(settings));
    return *factory_->board;
  }

  // Connects and lets `settle` of virtual time pass (the board identifies itself in it).
  void connect(Duration settle = std::chrono::milliseconds(100)) {
    run(serial->connect());
    scheduler_.advanceBy(settle);
  }

  void disconnect() {
    run(serial->disconnect());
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

  sim::SimulatedBoard& board() { return *factory_->board; }

 private:
  void run(Task<void> task) {
    task.start();
    for (int step = 0; step < 10000 && !task.isReady(); ++step) {
      scheduler_.advanceBy(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.isReady());
    task.result();
  }

  VirtualScheduler& scheduler_;
  std::shared_ptr<PluggedBoardFactory> factory_;
  std::size_t seen_ = 0;

 public:
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
};

}  // namespace vantrel::testing
