/*
 * Connects one named port through a handle from the bindings, feeds received chunks to the data
 * callback, and turns a read error or the stream's end into one disconnect callback. The handle
 * exists only while connected. Both close() and an unexpected end take it out of handle_ before
 * closing it, and closing_ keeps the end that close() causes from counting as a disconnection.
 */
#include "features/serial_connection/windows_serial_transport.h"

#include <utility>

#include "features/serial_connection/serial_connection_errors.h"
#include "features/serial_connection/windows_serial_port_config.h"
#include "shared/errors.h"

namespace vantrel {

WindowsSerialTransport::WindowsSerialTransport(std::string portName,
                                               std::shared_ptr<WindowsSerialBindings> bindings)
    : portName_(std::move(portName)), bindings_(std::move(bindings)) {}

WindowsSerialTransport::~WindowsSerialTransport() {
  // A transport dropped without close() still releases its port; nothing is called back.
  if (handle_) handle_->close();
}

Task<void> WindowsSerialTransport::connect() {
  std::unique_ptr<WindowsSerialPortHandle> handle = bindings_->openPort(portName_);
  try {
    if (!handle->open(kDeviceSerialPortConfig)) throw StateError("无法打开串口 " + portName_);
  } catch (...) {
    handle->close();
    throw;
  }
  // Reset for this connection, so an earlier close or disconnect does not silence the new one.
  closing_ = false;
  disconnectHandled_ = false;
  handle_ = std::move(handle);
  try {
    handle_->listen(SerialPortStreamListener{
        [this](ByteView chunk) { emitData(chunk); },
        [this](std::exception_ptr) { handleUnexpectedDisconnect(); },
        [this] { handleUnexpectedDisconnect(); },
    });
    subscribed_ = true;
  } catch (...) {
    // Cleared before closing, so isConnected() and write() treat the failed connect as
    // unconnected.
    std::unique_ptr<WindowsSerialPortHandle> failed = std::move(handle_);
    failed->close();
    throw;
  }
  co_return;
}

Task<void> WindowsSerialTransport::write(Bytes bytes) {
  if (!handle_) throw StateError(kSerialNotConnected);
  handle_->write(bytes);
  co_return;
}

Task<void> WindowsSerialTransport::close() {
  closing_ = true;
  // Waits for the reader only if it was started and has not already ended, since a disconnect
  // clears subscribed_.
  if (std::exchange(subscribed_, false) && handle_) co_await handle_->cancelListening();
  if (std::unique_ptr<WindowsSerialPortHandle> handle = std::move(handle_)) handle->close();
}

void WindowsSerialTransport::handleUnexpectedDisconnect() {
  if (closing_ || disconnectHandled_) return;
  closing_ = true;
  disconnectHandled_ = true;
  subscribed_ = false;
  // Closing stops the reader; it has already ended on its own, so nothing is waited for.
  if (std::unique_ptr<WindowsSerialPortHandle> handle = std::move(handle_)) handle->close();
  // Last: the callback may drop this transport.
  emitDisconnected();
}

}  // namespace vantrel
