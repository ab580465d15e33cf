/*
 * Turns a failed firmware operation into a FailureMessage by rethrowing the error and matching its
 * type. The four firmware exception types each give their code's fallback text and translation key
 * through `coded`. Any other error goes to describeRequestFailure.
 */
#include "features/firmware/firmware_upgrade_errors.h"

#include <string>

#include "features/device_session/device_session_errors.h"
#include "features/firmware/firmware_file_exception.h"
#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "features/firmware/iap_firmware_exception.h"

namespace vantrel {
namespace {

// The fallbackText and toUserMessage overloads are picked at compile time from the code's enum
// type.
template <typename Code>
FailureMessage coded(Code code) {
  return FailureMessage(std::string(fallbackText(code)), toUserMessage(code));
}

}  // namespace

FailureMessage describeFirmwareFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const IapFirmwareException& iap) {
    return coded(iap.code());
  } catch (const FirmwareUpgradeVerificationException& verification) {
    return coded(verification.failure());
  } catch (const FirmwarePackageException& package) {
    return coded(package.code());
  } catch (const FirmwareFileException& file) {
    return coded(file.code());
  } catch (...) {
    return describeRequestFailure(error);
  }
}

}  // namespace vantrel
