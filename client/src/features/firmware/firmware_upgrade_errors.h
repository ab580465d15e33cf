#pragma once

#include <exception>

#include "shared/errors.h"

namespace vantrel {

// How a failed firmware operation is shown: the firmware errors' (and a refused package file's)
// own texts and translations, "设备响应超时" for a time-out, a state error's own text and
// translation, else the error's text.
FailureMessage describeFirmwareFailure(const std::exception_ptr& error);

}  // namespace vantrel
