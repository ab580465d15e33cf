/*
 * Builds a FirmwareUpgradeController over a serial connection controller and a device session
 * controller, plus a compatibility service of its own. Each DeviceAccess callback locks its weak
 * pointer when it is called. A read callback gives nullopt when the session or its device info is
 * gone, and isConnected gives false. enterBootloader, refreshDeviceInfo and createUpgradeService
 * raise StateError with kSerialNotConnected instead.
 */
#include <utility>

#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/firmware/iap_firmware_upgrade_service.h"
#include "features/firmware/serial_controller_iap_adapter.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/serial_connection_errors.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

// The controller does not own the serial and session controllers: it reaches them weakly, and a
// controller that is gone counts as a link that is down.
using WeakSerial = std::weak_ptr<SerialConnectionController>;
using WeakSession = std::weak_ptr<DeviceSessionController>;

std::optional<DeviceInfo> currentDeviceInfo(const WeakSession& weak) {
  const auto session = weak.lock();
  return session ? session->deviceInfo() : std::nullopt;
}

// The weak pointer is taken by value, so the coroutine frame holds its own copy. The locked
// session lives in that frame, which keeps the session alive across the await.
Task<void> enterBootloaderOn(WeakSession weak) {
  const auto session = weak.lock();
  if (!session) throw StateError(kSerialNotConnected);
  co_await session->enterBootloader();
}

Task<std::optional<DeviceInfo>> refreshDeviceInfoOn(WeakSession weak) {
  const auto session = weak.lock();
  if (!session) throw StateError(kSerialNotConnected);
  // The device info is read from the same locked session once the restart query has finished.
  co_await session->queryDeviceInfoAfterRestart();
  co_return session->deviceInfo();
}

}  // namespace

std::shared_ptr<FirmwareUpgradeController> FirmwareUpgradeController::forDevice(
    std::shared_ptr<SerialConnectionController> serialController,
    std::shared_ptr<DeviceSessionController> sessionController, Scheduler& scheduler,
    Platform platform) {
  // The service belongs to this controller alone; the shared_ptr captured by checkCompatibility
  // keeps it alive as long as the access callbacks.
  auto compatibility = std::make_shared<FirmwareCompatibilityService>(
      std::move(platform.fetch), std::move(platform.compatibilityDocumentUrl),
      std::move(platform.wallClock));
  const WeakSerial serial = serialController;
  const WeakSession session = sessionController;
  // Only a raw pointer is captured, so the scheduler must still exist whenever
  // createUpgradeService is called.
  Scheduler* const onScheduler = &scheduler;

  DeviceAccess access;
  access.isConnected = [serial] {
    const auto controller = serial.lock();
    // Any serial state other than connected counts as down, as does a serial controller that no
    // longer exists.
    return controller && controller->state() == SerialConnectionState::connected;
  };
  access.enterBootloader = [session] { return enterBootloaderOn(session); };
  access.readRunMode = [session]() -> std::optional<DeviceRunMode> {
    const auto info = currentDeviceInfo(session);
    return info ? std::optional(info->runMode()) : std::nullopt;
  };
  access.readHardwareVersion = [session]() -> std::optional<int> {
    const auto info = currentDeviceInfo(session);
    return info ? std::optional(info->hardwareVersionRaw()) : std::nullopt;
  };
  access.readBoardType = [session]() -> std::optional<DeviceBoardType> {
    const auto info = currentDeviceInfo(session);
    return info ? std::optional(info->boardType()) : std::nullopt;
  };
  access.stopSensorPolling = [session] {
    if (const auto controller = session.lock()) controller->stopSensorPolling();
  };
  access.checkCompatibility = [compatibility](int productCode,
                                              std::optional<DeviceBoardType> boardType,
                                              int hardwareVersion, int softwareVersion) {
    // The service takes its arguments in another order than the callback: board type, hardware
    // version, product code, then software version.
    return compatibility->supports(boardType, hardwareVersion, productCode, softwareVersion);
  };
  access.refreshDeviceInfo = [session] { return refreshDeviceInfoOn(session); };
  access.createUpgradeService = [serial, onScheduler]() {
    const auto controller = serial.lock();
    if (!controller) throw StateError(kSerialNotConnected);
    // Each call builds a fresh IAP service over a new adapter of the live serial controller,
    // returned as the runner base type.
    return std::shared_ptr<FirmwareUpgradeServiceRunner>(
        std::make_shared<IapFirmwareUpgradeService>(
            std::make_shared<SerialControllerIapAdapter>(controller), *onScheduler));
  };
  // The verification timeout and poll interval keep their DeviceAccess defaults of 10 s and 250
  // ms.
  access.filePicker = std::move(platform.filePicker);
  return std::make_shared<FirmwareUpgradeController>(scheduler, std::move(access));
}

}  // namespace vantrel
