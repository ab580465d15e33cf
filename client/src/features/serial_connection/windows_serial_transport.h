#pragma once

#include <memory>
#include <string>

#include "features/serial_connection/serial_transport.h"
#include "features/serial_connection/windows_serial_bindings.h"

namespace vantrel {

// A connection to one named port through libserialport: opened by connect(), ended by close()
// or by the port going away (then the disconnect callback runs, once).
class WindowsSerialTransport : public SerialTransport {
 public:
  WindowsSerialTransport(std::string portName, std::shared_ptr<WindowsSerialBindings> bindings);
  ~WindowsSerialTransport() override;

  const std::string& portName() const { return portName_; }
  bool isConnected() const { return static_cast<bool>(handle_); }

  // Fails with "无法打开串口 <name>" when the port cannot be opened, or with the library's error.
  Task<void> connect() override;
  // Fails with kSerialNotConnected before connect() or after the end.
  Task<void> write(Bytes bytes) override;
  Task<void> close() override;

 private:
  void handleUnexpectedDisconnect();

  std::string portName_;
  std::shared_ptr<WindowsSerialBindings> bindings_;
  std::unique_ptr<WindowsSerialPortHandle> handle_;
  bool subscribed_ = false;
  // Set by close(): the end that closing causes is not a disconnection.
  bool closing_ = false;
  bool disconnectHandled_ = false;
};

}  // namespace vantrel
