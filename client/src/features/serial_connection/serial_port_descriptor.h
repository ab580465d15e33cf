#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The port name of the built-in simulated board, listed after the machine's ports.
inline constexpr const char* kSimulatedPortName = "SIM";

// One listed serial port.
struct SerialPortDescriptor {
  // The system's name for the port, as libserialport reports it ("COM3", "/dev/ttyUSB0").
  std::string name;
  // The system's description of the port, decoded; none when it is not available.
  std::optional<std::string> description;

  // "COM3 - USB-SERIAL CH340" with the description trimmed; the name alone when the trimmed
  // description is empty or missing.
  std::string displayName() const;

  friend bool operator==(const SerialPortDescriptor&, const SerialPortDescriptor&) = default;
};

// `text` (UTF-8) without white space at either end, Unicode white space included.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace vantrel
