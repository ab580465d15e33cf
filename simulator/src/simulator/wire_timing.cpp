/*
 * Converts a byte count into UART wire time in whole microseconds.
 */
#include "simulator/wire_timing.h"

#include <cstdint>

namespace vantrel::sim {

Duration wireTime(std::size_t byteCount, int baudRate, int bitsPerByte) {
  const auto bits = static_cast<std::uint64_t>(byteCount) * static_cast<std::uint64_t>(bitsPerByte);
  const auto baud = static_cast<std::uint64_t>(baudRate);
  // Adding half the baud rounds to the nearest; 3 bytes of 10 bits at 115200 give 260.
  return Duration(static_cast<Duration::rep>((bits * 1'000'000 + baud / 2) / baud));
}

}  // namespace vantrel::sim
