#pragma once

#include <cstdint>

namespace vantrel {

enum class DeviceSystemAction { restart, enterBootloader };

// The payload byte of the system action command.
constexpr std::uint8_t systemActionCode(DeviceSystemAction action) {
  return action == DeviceSystemAction::restart ? 1 : 2;
}

}  // namespace vantrel
