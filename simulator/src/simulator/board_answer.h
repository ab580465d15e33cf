#pragma once

#include <cstdint>

#include "features/device_session/device_commands.h"
#include "shared/bytes.h"

namespace vantrel::sim {

// Error codes of the board's error report (command 127).
enum class BoardErrorCode : std::uint8_t {
  unknownCommand = 1,
  badPayload = 2,
  // A normal-mode command sent to the bootloader.
  notInBootloader = 3,
  calibrationLocked = 4,
  overexposed = 5,
  // Saving before the background and the whole line were captured.
  capturesIncomplete = 6,
};

// One standard frame the board sends back.
struct BoardAnswer {
  std::uint8_t command = 0;
  Bytes payload;

  static BoardAnswer to(std::uint8_t request, Bytes payload = {}) {
    return {device_command::answerTo(request), std::move(payload)};
  }
  static BoardAnswer error(std::uint8_t request, BoardErrorCode code) {
    return {device_command::kErrorReport, {request, static_cast<std::uint8_t>(code)}};
  }

  friend bool operator==(const BoardAnswer&, const BoardAnswer&) = default;
};

}  // namespace vantrel::sim
