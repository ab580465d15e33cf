#pragma once

#include <cstddef>
#include <functional>

namespace vantrel {

enum class WindowsSerialParity { none };
enum class WindowsSerialFlowControl { none };

// The line settings a port is opened with. The board speaks only one: kDeviceSerialPortConfig.
struct WindowsSerialPortConfigSnapshot {
  int baudRate = 115200;
  int dataBits = 8;
  int stopBits = 1;
  WindowsSerialParity parity = WindowsSerialParity::none;
  WindowsSerialFlowControl flowControl = WindowsSerialFlowControl::none;

  friend bool operator==(const WindowsSerialPortConfigSnapshot&,
                         const WindowsSerialPortConfigSnapshot&) = default;
};

// 115200 baud, 8 data bits, 1 stop bit, no parity, no flow control.
inline constexpr WindowsSerialPortConfigSnapshot kDeviceSerialPortConfig{};

}  // namespace vantrel

template <>
struct std::hash<vantrel::WindowsSerialPortConfigSnapshot> {
  std::size_t operator()(const vantrel::WindowsSerialPortConfigSnapshot& config) const noexcept {
    std::size_t seed = 0;
    auto mix = [&seed](std::size_t value) {
      seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<int>{}(config.baudRate));
    mix(std::hash<int>{}(config.dataBits));
    mix(std::hash<int>{}(config.stopBits));
    mix(static_cast<std::size_t>(config.parity));
    mix(static_cast<std::size_t>(config.flowControl));
    return seed;
  }
};
