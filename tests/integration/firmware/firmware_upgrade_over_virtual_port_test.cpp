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

#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "integration/board_sim_link_fixture.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "support/compatibility_document.h"
#include "support/one_file_picker.h"
#include "virtual_serial/real_io_pump.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Builds a FirmwareUpgradeController over the fixture's link, session and scheduler. It uses a
// file picker that reads packagePath, a fetch that returns a fixed compatibility document and a
// fixed wall clock. Each test also gets its own temp folder.
class FirmwareUpgradeOverVirtualPortTest : public BoardSimLinkFixture {
 protected:
  void SetUp() override {
    BoardSimLinkFixture::SetUp();
    if (IsSkipped()) return;
    FirmwareUpgradeController::Platform platform;
    // The picker calls pickedFile at pick time, so a test sets packagePath and writes the file
    // before selectFirmware.
    platform.filePicker =
        std::make_shared<OneFilePicker>(std::function([this] { return pickedFile(); }));
    platform.fetch = [](std::string) -> Task<std::string> {
      // Every fetch returns the same document built in memory, so no network is used.
      co_return compatibilityDocument(0x22, {0x21, 0x22});
    };
    platform.compatibilityDocumentUrl = kCompatibilityDocumentUrl;
    // A fixed clock keeps the controller's results independent of the current time.
    platform.wallClock = [] { return std::int64_t{1700000000000}; };
    controller = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
    // The pid in the folder name keeps test processes that run at the same time apart.
    dir = fs::temp_directory_path() / ("vantrel-fw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }

  void TearDown() override {
    // When SetUp was skipped, controller is null, and neither the base teardown nor the folder
    // removal runs. Otherwise the controller is disposed before the base fixture tears down the
    // link it uses.
    if (!controller) return;
    controller->dispose();
    BoardSimLinkFixture::TearDown();
    fs::remove_all(dir);
  }

  FirmwareFileSelection pickedFile() const {
    std::ifstream file(packagePath, std::ios::binary);
    // Reads the whole file on each pick; a file that cannot be opened gives no bytes.
    return {packagePath.filename().string(),
            Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
  }

  // Starts the board program on the port's device side and connects to it.
  void connectToBoard(std::vector<std::string> options) {
    startBoard(std::move(options));
    connectAndIdentify();
  }

  void writePackage(Bytes bytes) {
    std::ofstream(packagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  void run(Task<void> task) {
    task.start();
    // A failed ASSERT here returns from run only, not from the test. On success, result() rethrows
    // any exception the task ended with.
    ASSERT_TRUE(runInRealTime(scheduler, [&] { return task.isReady(); })) << "did not finish";
    task.result();
  }

  void expectFailure(const std::string& text) const {
    EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::failure);
    EXPECT_EQ(controller->errorMessage(), text);
  }

  std::shared_ptr<FirmwareUpgradeController> controller;
  fs::path dir;
  fs::path packagePath;
};

TEST_F(FirmwareUpgradeOverVirtualPortTest, EntersTheBootloaderUpgradesAndRunsTheNewVersion) {
  packagePath = dir / "app-2.2.bin";
  // The package declares version 0x22 with a 2048-byte image, while the board starts at 0x21.
  ASSERT_EQ(runProcess({VANTREL_MAKE_PACKAGE, "--output", packagePath.string(), "--version", "0x22",
                        "--image-size", "2048"})
                .exitCode,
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
  // The board keeps running the version it was told, not the one in the header.
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x21);
  // A mismatch leaves the upgrade ready to start again.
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
  // The last stage reported is erase, not write.
  EXPECT_EQ(controller->progress()->stage(), IapUpgradeStage::erase);
  EXPECT_FALSE(controller->isBusy());
  EXPECT_EQ(serial->state(), SerialConnectionState::disconnected);
  EXPECT_EQ(serial->errorMessage(), "串口连接已关闭");
  EXPECT_FALSE(session->deviceInfo().has_value());

  // A second attempt fails at once, because the link is down.
  run(controller->startUpgrade());
  expectFailure("串口未连接");
}

TEST_F(FirmwareUpgradeOverVirtualPortTest, LeavingTheBootloaderIsRefusedWithoutAValidApplication) {
  connectToBoard({"--no-valid-application"});
  // With --no-valid-application, the board is in the bootloader from the start.
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);
  run(controller->exitBootloaderMode());
  expectFailure("无法退出升级模式，请重新升级固件");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.firmware.exitRejected"));
  EXPECT_FALSE(controller->isExitingBootloader());
  // A refused exit leaves the link connected.
  EXPECT_EQ(serial->state(), SerialConnectionState::connected);
}

}  // namespace
}  // namespace vantrel::testing
