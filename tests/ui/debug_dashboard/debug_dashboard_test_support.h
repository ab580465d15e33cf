#pragma once

// A dashboard page over the real session and serial controllers, connected to the simulated
// board in this process, on virtual time.

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/debug_dashboard/debug_dashboard_page.h"
#include "features/device_session/device_session_controller.h"
#include "features/recording/sensor_recording_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/simulated_board.h"
#include "support/simulated_board_link.h"
#include "ui/ui_test_support.h"

namespace vantrel::testing {

// The translations and the default QLocale the application sets for a UI language.
inline void useUiLanguage(const AppLocale& locale) {
  useLocale(locale);
  QLocale::setDefault(QLocale(toQString(locale.code())));
}

class DebugDashboardFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kWallEpochMs = 1'700'000'000'000;
  static constexpr const char* kSensorQuery = "AA 01 01 00 21 90 BB";

  void SetUp() override {
    useUiLanguage(AppLocale::en());
    sim::BoardSettings settings;
    // A still line without noise: every sample is the same.
    settings.sensor.paused = true;
    settings.sensor.noise = 0;
    settings.sensor.linePositionMm = -9.0;
    link.emplace(
        scheduler, settings,
        [this] { return kWallEpochMs + toMilliseconds(scheduler.now()) + wallShiftMs; },
        [this] { return WallClockTime(scheduler.now()); });
    recording = std::make_shared<SensorRecordingController>(link->session, scheduler);
    page = makePage();
  }

  void TearDown() override {
    page.reset();
    flushDeletes();
    recording->dispose();
    link.reset();
    useUiLanguage(AppLocale::en());
  }

  std::unique_ptr<DebugDashboardPage> makePage() {
    auto made = std::make_unique<DebugDashboardPage>(
        link->session, recording,
        [this](const QString& suggested) {
          offeredRecordingNames.push_back(suggested);
          return chosenRecordingFile;
        },
        scheduler);
    made->resize(1100, 900);
    made->show();
    return made;
  }

  // Connects to the board and lets the session identify it.
  void connectBoard() {
    scheduler.spawn(link->serial->connect(), "while connecting");
    scheduler.advanceBy(std::chrono::milliseconds(100));
    ASSERT_TRUE(link->session->deviceInfoReady());
    link->serial->clearLogs();
  }

  // The sensor queries written since the logs were last cleared, with their times.
  std::vector<Duration> sensorQueryTimes() const {
    std::vector<Duration> times;
    for (const SerialLogEntry& entry : link->serial->logs()) {
      if (entry.direction == SerialLogDirection::tx && entry.hex == kSensorQuery)
        times.push_back(std::chrono::duration_cast<Duration>(entry.timestamp.time_since_epoch()));
    }
    return times;
  }

  VirtualScheduler scheduler;
  std::int64_t wallShiftMs = 0;
  std::optional<SimulatedBoardLink> link;
  std::shared_ptr<SensorRecordingController> recording;
  // What the page's file chooser answers, and the names it was offered.
  std::optional<QString> chosenRecordingFile;
  std::vector<QString> offeredRecordingNames;
  std::unique_ptr<DebugDashboardPage> page;
};

}  // namespace vantrel::testing
