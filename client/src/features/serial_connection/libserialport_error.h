#pragma once

#include "shared/errors.h"

namespace vantrel {

// The library's last error on the calling thread (its message and code). Call it at once after
// the failing call, on the thread that made it.
SerialPortError lastLibserialportError();

}  // namespace vantrel
