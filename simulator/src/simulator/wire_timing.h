#pragma once

#include <cstddef>

#include "shared/async/time.h"

namespace vantrel::sim {

// The time `byteCount` bytes take on a UART line, rounded to the nearest microsecond. Computed
// from the count (not summed per byte) so long transfers do not drift.
Duration wireTime(std::size_t byteCount, int baudRate, int bitsPerByte);

}  // namespace vantrel::sim
