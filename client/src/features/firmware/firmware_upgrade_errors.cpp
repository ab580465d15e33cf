#include "features/firmware/firmware_upgrade_errors.h"

#include "features/firmware/firmware_file_exception.h"
#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "features/firmware/iap_firmware_exception.h"
#include "shared/error_report.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

const char* const kResponseTimeout = "设备响应超时";
const char* const kNotConnected = "串口未连接";

}  // namespace

std::string mapFirmwareError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const IapFirmwareException& iap) {
    return std::string(fallbackText(iap.code()));
  } catch (const FirmwareUpgradeVerificationException& verification) {
    return std::string(fallbackText(verification.failure()));
  } catch (const FirmwarePackageException& package) {
    return std::string(fallbackText(package.code()));
  } catch (const FirmwareFileException& file) {
    return std::string(fallbackText(file.code()));
  } catch (const TimeoutError&) {
    return kResponseTimeout;
  } catch (const StateError& state) {
    return state.message();
  } catch (...) {
    return describeError(error);
  }
}

std::optional<UserMessage> mapFirmwareErrorUserMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const IapFirmwareException& iap) {
    return toUserMessage(iap.code());
  } catch (const FirmwareUpgradeVerificationException& verification) {
    return toUserMessage(verification.failure());
  } catch (const FirmwarePackageException& package) {
    return toUserMessage(package.code());
  } catch (const FirmwareFileException& file) {
    return toUserMessage(file.code());
  } catch (const TimeoutError&) {
    return UserMessage("errors.device.responseTimeout");
  } catch (const StateError& state) {
    if (state.message() == kNotConnected) return UserMessage("errors.serial.disconnected");
    return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vantrel
