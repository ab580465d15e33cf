// The serial link end to end on Windows: libserialport's Windows backend, the product's
// transport, serial controller, session and upgrade controller on the plain event loop, against
// the simulated board program. scripts/test windows serves the board on a pseudo-terminal that
// the system sees as the COM port named by VANTREL_TEST_COM_PORT; without it these tests skip.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_link.h"
#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "integration/pick_port_by_name.h"
#include "shared/async/event_loop_scheduler.h"
#include "shared/async/timeouts.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "support/compatibility_document.h"
#include "support/one_file_picker.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

// True once `done` holds; false when `limit` passed first.
Task<bool> eventually(Scheduler& scheduler, std::function<bool()> done, Duration limit = 10s) {
  // Drives the product's serial stack against a COM port served by a simulated board. Each test
  // builds a DeviceLink over a transport factory that picks the port named in the environment,
  // connects, waits for the board to identify itself, and then runs polling, calibration or a
  // firmware upgrade. All work runs on one EventLoopScheduler: coroutine steps are driven to the
  // end with runUntilDone, and eventually rechecks a condition every 5 ms of scheduler time. The
  // deadline is fixed once here, so the limit counts from the call and not from each check.
  const TimePoint end = scheduler.now() + limit;
  while (!done()) {
    // The comparison is strict, so a check that falls exactly on the deadline still runs; with 10
    // s and exact 5 ms steps, that is up to 2001 checks.
    if (scheduler.now() > end) co_return false;
    // The delay yields to the event loop so the link's reads and timers can move between checks; a
    // tight loop would give them no chance to run.
    co_await delay(scheduler, 5ms);
  }
  co_return true;
}

class SerialLinkOnWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* port = std::getenv("VANTREL_TEST_COM_PORT");
    // An unset or empty variable skips the test before link is built, so TearDown returns at once.
    if (!port || !*port) GTEST_SKIP() << "VANTREL_TEST_COM_PORT names no port with a board";
    portName = port;
    // The lambda captures a copy of the port name, so the picker does not depend on the fixture
    // member.
    auto factory = createSerialTransportFactory(
        scheduler, [name = portName](SerialPortListing list) { return pickPort(name, list); });
    // The wall clock is left at its default, while the millisecond clock follows the scheduler so
    // that timestamps match the loop's time.
    link.emplace(
        factory, scheduler, [] { return WallClockTime{}; },
        [this] { return toMilliseconds(scheduler.now()); });
    serial = link->serial();
    session = link->session();
    // The subscription is held in sampling so the listener stays registered for the fixture's
    // whole life; each sample adds one to samples.
    sampling = session->subscribeSensorSamples(
        [this](const DeviceSensorSample&, std::int64_t) { ++samples; });
  }

  void TearDown() override {
    if (!link) return;
    // The upgrade controller holds serial and session, so it is disposed before the link it works
    // through is closed.
    if (upgrade) upgrade->dispose();
    scheduler.runUntilDone(link->close());
  }

  // Its ASSERTs end only this helper, so the tests that call it go on and rely on their own later
  // asserts, such as the one on deviceInfo().
  void connectAndIdentify() {
    scheduler.runUntilDone(serial->connect());
    ASSERT_EQ(serial->state(), SerialConnectionState::connected)
        << serial->errorMessage().value_or("");
    ASSERT_TRUE(scheduler.runUntilDone(
        eventually(scheduler, [this] { return session->deviceInfoReady(); })));
  }

  EventLoopScheduler scheduler;
  std::string portName;
  std::optional<DeviceLink> link;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<FirmwareUpgradeController> upgrade;
  int samples = 0;
  ListenerSubscription sampling;
};

TEST_F(SerialLinkOnWindowsTest, TheComPortIsListedAndTheBoardIdentifiesItself) {
  connectAndIdentify();
  ASSERT_TRUE(session->deviceInfo());
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  EXPECT_EQ(session->deviceInfo()->boardType(), DeviceBoardType::straight);
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
  EXPECT_FALSE(session->errorMessage());
  // The handshake's ping went out and the identity query followed it.
  ASSERT_GE(serial->logs().size(), 2u);
  EXPECT_EQ(serial->logs().front().hex, "CC");
}

TEST_F(SerialLinkOnWindowsTest, PollingDecodesTheBoardsSamplesAtTheChosenInterval) {
  connectAndIdentify();
  // At a 20 ms interval, 50 samples need at least 50 × 20 = 1000 ms, well inside eventually's 10
  // s.
  session->setSensorPollInterval(20);
  session->startSensorPolling();
  ASSERT_TRUE(scheduler.runUntilDone(eventually(scheduler, [this] { return samples >= 50; })));
  EXPECT_TRUE(session->isPolling());
  EXPECT_FALSE(session->errorMessage());
  // Each sample adds to offsetHistory, so it must also reach at least 50 entries.
  EXPECT_GE(session->offsetHistory().size(), 50u);
}

TEST_F(SerialLinkOnWindowsTest, CalibrationValuesAreRead) {
  connectAndIdentify();
  scheduler.runUntilDone(session->queryCalibrationData());
  ASSERT_TRUE(session->calibrationData());
  EXPECT_FALSE(session->calibrationErrorMessage());
}

TEST_F(SerialLinkOnWindowsTest, A4KibFirmwareUpgradeGoesThroughTheBootloaderAndRunsTheNewVersion) {
  // 4096 bytes from seed 17, so every run flashes the same image.
  const Bytes image = sim::randomBytes(4096, 17);
  FirmwareUpgradeController::Platform platform;
  platform.filePicker = std::make_shared<OneFilePicker>(FirmwareFileSelection{
      "app-2.2.bin",
      buildFirmwarePackageFile(0x22, sim::OpeningBlock::describe(0x22, image).encode(), image)});
  platform.fetch = [](std::string) -> Task<std::string> {
    // The document lists 0x21 and 0x22 for version 0x22, and with it selection reaches ready.
    co_return compatibilityDocument(0x22, {0x21, 0x22});
  };
  platform.compatibilityDocumentUrl = kCompatibilityDocumentUrl;
  platform.wallClock = [] { return std::int64_t{1700000000000}; };
  // The controller is created before connecting and kept in upgrade, so TearDown disposes it.
  upgrade = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
  connectAndIdentify();

  // The order must hold: enter the bootloader, select the firmware, then start; each step checks
  // the state that the one before it left.
  scheduler.runUntilDone(upgrade->enterBootloaderMode());
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader)
      << upgrade->errorMessage().value_or("");
  scheduler.runUntilDone(upgrade->selectFirmware());
  ASSERT_EQ(upgrade->status(), FirmwareUpgradeStatus::ready);
  scheduler.runUntilDone(upgrade->startUpgrade());
  ASSERT_EQ(upgrade->status(), FirmwareUpgradeStatus::success)
      << upgrade->errorMessage().value_or("");
  // Both count pairs must be full, 4096 of 4096 and 64 of 64, at stage complete and 100.
  EXPECT_EQ(upgrade->progress(),
            IapUpgradeProgress(IapUpgradeStage::complete, 100, 4096, 4096, 64, 64));
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  // After the upgrade the board reports 0x22, the version in the package, not the version it ran
  // before.
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x22);
}

}  // namespace
}  // namespace vantrel::testing
