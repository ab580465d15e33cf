#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/windows_serial_port_config.h"
#include "shared/async/task.h"
#include "shared/bytes.h"

namespace vantrel {

// The receiver of a port's byte stream. Everything arrives on the scheduler's thread, in order:
// chunks, then at most one error, then the end.
struct SerialPortStreamListener {
  std::function<void(ByteView chunk)> onData;
  std::function<void(std::exception_ptr error)> onError;
  std::function<void()> onDone;
};

// One libserialport port object. Created unopened; released by close(), after which it is not
// used again.
class WindowsSerialPortHandle {
 public:
  virtual ~WindowsSerialPortHandle() = default;

  // Opens the device with `config`; false when it could not be opened (busy, gone, no access).
  // Fails when the opened device refuses the configuration.
  virtual bool open(const WindowsSerialPortConfigSnapshot& config) = 0;
  // Starts the background reader that feeds `listener`. A port has one stream and one listener.
  virtual void listen(SerialPortStreamListener listener) = 0;
  // Stops delivery at once; completes when the reader has stopped.
  virtual Task<void> cancelListening() = 0;
  // Writes every byte or fails: a libserialport error, or "串口写入不完整".
  virtual void write(ByteView bytes) = 0;
  // Stops the reader, closes the device and releases the port object. Never fails.
  virtual void close() = 0;
  // The port's decoded description; none when it cannot be read or decoded.
  virtual std::optional<std::string> description() = 0;
};

// Access to the machine's serial ports through libserialport.
class WindowsSerialBindings {
 public:
  virtual ~WindowsSerialBindings() = default;
  // The names of the machine's ports, in the library's order. Fails with the library's error.
  virtual std::vector<std::string> listPortNames() = 0;
  // A handle for the named port, without opening the device.
  virtual std::unique_ptr<WindowsSerialPortHandle> openPort(const std::string& name) = 0;
};

}  // namespace vantrel
