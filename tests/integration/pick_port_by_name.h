#pragma once

#include <optional>
#include <string>

#include "features/serial_connection/serial_transport.h"
#include "shared/async/task.h"

namespace vantrel::testing {

// A port picker that picks the listed port of that name, as a user would.
inline Task<std::optional<SerialPortDescriptor>> pickPort(std::string name,
                                                          SerialPortListing listPorts) {
  for (const SerialPortDescriptor& port : co_await listPorts()) {
    if (port.name == name) co_return port;
  }
  co_return std::nullopt;
}

}  // namespace vantrel::testing
