// The firmware upgrade end to end: the real libserialport on a virtual serial port, with the
// vantrel-board-sim program holding the other end and vantrel-make-package writing the package.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "integration/board_sim_process.h"
#include "integration/pick_port_by_name.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "virtual_serial/real_io_pump.h"
#include "virtual_serial/virtual_serial_gtest.h"
#include "virtual_serial/virtual_serial_port.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The user picks one file: read from disk when the dialog closes, as the platform picker does.
class OneFilePicker final : public FirmwareFilePicker {
 public:
  explicit OneFilePicker(std::function<FirmwareFileSelection()> read) : read_(std::move(read)) {}
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override { co_return read_(); }

 private:
  std::function<FirmwareFileSelection()> read_;
};

const std::string kDocument = R"({"schemaVersion": 2, "productId": "0x01", "new": "0x22",
    "compatibility": {"straight": {"0x12": ["0x21", "0x22"]}, "bow": {}}})";

class FirmwareUpgradeOverVirtualPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VANTREL_REQUIRE_VIRTUAL_SERIAL();
    port = std::make_unique<VirtualSerialPort>(VirtualSerialPortOptions{"USB-SERIAL CH340", {}});
    auto factory = createSerialTransportFactory(
        scheduler,
        [name = port->name()](SerialPortListing list) { return pickPort(name, std::move(list)); });
    serial = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                          [] { return WallClockTime{}; });
    session = std::make_shared<DeviceSessionController>(serial, scheduler,
                                                        [] { return std::int64_t{0}; });
    FirmwareUpgradeController::Platform platform;
    platform.filePicker = std::make_shared<OneFilePicker>([this] { return pickedFile(); });
    platform.fetch = [](std::string) -> Task<std::string> { co_return kDocument; };
    platform.compatibilityDocumentUrl = "https://maker.example/firmware-compatibility.json";
    platform.wallClock = [] { return std::int64_t{1700000000000}; };
    controller = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
    dir = fs::temp_directory_path() / ("vantrel-fw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }

  void TearDown() override {
    if (!controller) return;
    controller->dispose();
    session->dispose();
    auto disconnecting = serial->disconnect();
    disconnecting.start();
    pumpUntil(scheduler, [&] { return disconnecting.isReady(); });
    serial->dispose();
    board.reset();
    fs::remove_all(dir);
  }

  FirmwareFileSelection pickedFile() const {
    std::ifstream file(packagePath, std::ios::binary);
    return {packagePath.filename().string(),
            Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
  }

  // Starts the board program on the port's device side and connects to it.
  void connectToBoard(std::vector<std::string> options) {
    const int master = port->releaseMaster();
    board = std::make_unique<BoardSimProcess>(master, std::move(options));
    ::close(master);
    ASSERT_TRUE(board->running());
    scheduler.spawn(serial->connect(), "connect");
    ASSERT_TRUE(runInRealTime([&] { return session->deviceInfoReady(); }));
  }

  void writePackage(Bytes bytes) {
    std::ofstream(packagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Lets virtual time follow the wall clock, as the application's scheduler does, while the
  // board answers in real time; until `done` holds or `wallLimit` passes.
  bool runInRealTime(const std::function<bool()>& done, std::chrono::milliseconds wallLimit = 20s) {
    const auto start = std::chrono::steady_clock::now();
    const TimePoint virtualStart = scheduler.now();
    for (;;) {
      scheduler.runUntilIdle();
      if (done()) return true;
      if (std::chrono::steady_clock::now() - start > wallLimit) return false;
      scheduler.waitForPost(1ms);
      const TimePoint target = virtualStart + std::chrono::duration_cast<Duration>(
                                                  std::chrono::steady_clock::now() - start);
      if (target > scheduler.now()) scheduler.advanceBy(target - scheduler.now());
    }
  }

  void run(Task<void> task) {
    task.start();
    ASSERT_TRUE(runInRealTime([&] { return task.isReady(); })) << "did not finish";
    task.result();
  }

  void expectFailure(const std::string& text) const {
    EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::failure);
    EXPECT_EQ(controller->errorMessage(), text);
  }

  VirtualScheduler scheduler;
  std::unique_ptr<VirtualSerialPort> port;
  std::unique_ptr<BoardSimProcess> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<FirmwareUpgradeController> controller;
  fs::path dir;
  fs::path packagePath;
};

TEST_F(FirmwareUpgradeOverVirtualPortTest, EntersTheBootloaderUpgradesAndRunsTheNewVersion) {
  packagePath = dir / "app-2.2.bin";
  ASSERT_EQ(runProgram({VANTREL_MAKE_PACKAGE, "--output", packagePath.string(), "--version", "0x22",
                        "--image-size", "2048"}),
            0);
  connectToBoard({"--line-speed", "0"});
  ASSERT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x21);

  run(controller->enterBootloaderMode());
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::idle)
      << controller->errorMessage().value_or("");
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);

  run(controller->selectFirmware());
  EXPECT_EQ(controller->selectedFileName(), "app-2.2.bin");
  ASSERT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
  run(controller->startUpgrade());
  ASSERT_EQ(controller->status(), FirmwareUpgradeStatus::success)
      << controller->errorMessage().value_or("");
  EXPECT_EQ(controller->progress(),
            IapUpgradeProgress(IapUpgradeStage::complete, 100, 2048, 2048, 32, 32));
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x22);
}

TEST_F(FirmwareUpgradeOverVirtualPortTest, BoardRunningAnotherVersionAfterwardsIsAMismatch) {
  // The header promises 0x22 while the board is told to run the image as 0x21.
  const Bytes image = sim::randomBytes(256, 9);
  packagePath = dir / "mislabelled.bin";
  writePackage(
      buildFirmwarePackageFile(0x22, sim::OpeningBlock::describe(0x21, image).encode(), image));
  connectToBoard({"--start-in-bootloader", "--line-speed", "0"});
  run(controller->selectFirmware());
  run(controller->startUpgrade());
  expectFailure("升级失败：设备软件版本与固件包不一致");
  EXPECT_EQ(controller->errorUserMessage(),
            UserMessage("errors.firmware.verification.versionMismatch"));
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x21);
  EXPECT_TRUE(controller->canStartUpgrade());
}

TEST_F(FirmwareUpgradeOverVirtualPortTest, UnplugDuringTheWriteFailsAndLeavesTheLinkDown) {
  packagePath = dir / "app.bin";
  const Bytes image = sim::randomBytes(512, 4);
  writePackage(
      buildFirmwarePackageFile(0x22, sim::OpeningBlock::describe(0x22, image).encode(), image));
  connectToBoard({"--start-in-bootloader", "--disconnect-at-stage", "write"});
  run(controller->selectFirmware());
  run(controller->startUpgrade());
  // The board went away with the first program frame unanswered.
  expectFailure("设备响应超时");
  EXPECT_EQ(controller->progress()->stage(), IapUpgradeStage::erase);
  EXPECT_FALSE(controller->isBusy());
  EXPECT_EQ(serial->state(), SerialConnectionState::disconnected);
  EXPECT_EQ(serial->errorMessage(), "串口连接已关闭");
  EXPECT_FALSE(session->deviceInfo().has_value());

  run(controller->startUpgrade());
  expectFailure("串口未连接");
}

TEST_F(FirmwareUpgradeOverVirtualPortTest, LeavingTheBootloaderIsRefusedWithoutAValidApplication) {
  connectToBoard({"--no-valid-application"});
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);
  run(controller->exitBootloaderMode());
  expectFailure("无法退出升级模式，请重新升级固件");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.firmware.exitRejected"));
  EXPECT_FALSE(controller->isExitingBootloader());
  EXPECT_EQ(serial->state(), SerialConnectionState::connected);
}

}  // namespace
}  // namespace vantrel::testing
