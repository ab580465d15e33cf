#pragma once

// The application's controllers over the in-process simulated board, and scripted stand-ins for
// what the firmware upgrade takes from the machine (the file dialog and the compatibility
// document), for the firmware page and shell tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/shell/device_session_controller_view.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/simulated_serial_transport_factory.h"

namespace vantrel::testing {

// Runs `task` on virtual time, 1 ms at a time, until it ends.
inline void runToEnd(VirtualScheduler& scheduler, Task<void> task,
                     Duration limit = std::chrono::seconds(60)) {
  task.start();
  for (Duration waited{}; !task.isReady() && waited < limit; waited += std::chrono::milliseconds(1))
    scheduler.advanceBy(std::chrono::milliseconds(1));
  ASSERT_TRUE(task.isReady());
  task.result();
}

// Advances virtual time in 1 ms steps until `done` holds (or the limit passes).
template <typename Predicate>
bool advanceUntil(VirtualScheduler& scheduler, Predicate done,
                  Duration limit = std::chrono::seconds(60)) {
  for (Duration waited{}; !done() && waited < limit; waited += std::chrono::milliseconds(1))
    scheduler.advanceBy(std::chrono::milliseconds(1));
  return done();
}

// The serial and session controllers of the application, on one simulated board.
class SimulatedBoardLink {
 public:
  SimulatedBoardLink(VirtualScheduler& scheduler, sim::BoardSettings settings)
      : scheduler_(scheduler),
        board(std::make_shared<sim::SimulatedBoard>(scheduler, std::move(settings))),
        serial(std::make_shared<SerialConnectionController>(
            std::make_shared<sim::SimulatedSerialTransportFactory>(scheduler, board), scheduler,
            [] { return WallClockTime{}; })),
        session(std::make_shared<DeviceSessionController>(serial, scheduler,
                                                          [] { return std::int64_t{0}; })),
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

// Answers the next pick with the file the test set (none: the user cancels).
class ScriptedFilePicker final : public FirmwareFilePicker {
 public:
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override {
    ++picks;
    co_return next;
  }

  std::optional<FirmwareFileSelection> next;
  int picks = 0;
};

// The compatibility document as the test sets it: a body, or none for a server that cannot be
// reached. Records every address asked for.
class ScriptedDocument {
 public:
  static constexpr const char* kUrl = "https://maker.example/firmware-compatibility.json";
  static constexpr std::int64_t kWallClock = 1700000000000;

  // A document for the simulated board's straight board with hardware 0x12 that lists
  // `versions` and names `newest` as the newest firmware.
  static std::string listing(int newest, const std::vector<int>& versions) {
    std::string list;
    for (int version : versions) {
      if (!list.empty()) list += ", ";
      list += "\"" + hex(version) + "\"";
    }
    return R"({"schemaVersion": 2, "productId": "0x01", "new": ")" + hex(newest) +
           R"(", "compatibility": {"straight": {"0x12": [)" + list + R"(]}, "bow": {}}})";
  }

  FirmwareCompatibilityService::Fetch fetch() {
    return [this](std::string url) -> Task<std::string> {
      urls.push_back(url);
      if (!body) throw StateError("Compatibility map HTTP 503");
      co_return *body;
    };
  }

  std::optional<std::string> body;
  std::vector<std::string> urls;

 private:
  static std::string hex(int value) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
  }
};

inline FirmwareUpgradeController::Platform scriptedPlatform(
    std::shared_ptr<ScriptedFilePicker> picker, ScriptedDocument& document) {
  return FirmwareUpgradeController::Platform{std::move(picker), document.fetch(),
                                             ScriptedDocument::kUrl,
                                             [] { return ScriptedDocument::kWallClock; }};
}

}  // namespace vantrel::testing
