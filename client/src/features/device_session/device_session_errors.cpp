/*
 * Sorts a captured exception by rethrowing it and matching its type. The error passed in must hold
 * an exception, since rethrowing an empty one is undefined.
 */
#include "features/device_session/device_session_errors.h"

#include <string>

namespace vantrel {

bool isTimeout(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TimeoutError&) {
    return true;
  } catch (...) {
    return false;
  }
}

FailureMessage describeRequestFailure(const std::exception_ptr& error) {
  return describeFailure(error, kDeviceResponseTimeout);
}

bool isDeviceInfoQueryCanceled(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StateError& stateError) {
    // A StateError with any other text counts as not canceled.
    return stateError.message() == kDeviceInfoQueryCanceled;
  } catch (...) {
    return false;
  }
}

}  // namespace vantrel
