#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "shared/async/task.h"
#include "shared/bytes.h"

namespace vantrel {

// One connection to one serial port (or to anything that behaves like one, such as the simulated
// board). Connected at most once; dropped after it closed or went away.
class SerialTransport {
 public:
  using DataCallback = std::function<void(ByteView chunk)>;
  using DisconnectCallback = std::function<void()>;

  virtual ~SerialTransport() = default;

  // Opens the port; fails with the reason.
  virtual Task<void> connect() = 0;
  // Completes when every byte has been taken by the port.
  virtual Task<void> write(Bytes bytes) = 0;
  // Closes the port. Neither callback is called because of it.
  virtual Task<void> close() = 0;

  // Called on the scheduler's thread once per received chunk, in arrival order.
  void setDataCallback(DataCallback callback) { onData_ = std::move(callback); }
  // Called at most once per connection, when the port went away on its own.
  void setDisconnectCallback(DisconnectCallback callback) { onDisconnected_ = std::move(callback); }

 protected:
  // Implementations deliver through these. A callback may close the transport and so clear
  // itself; it is copied first so that it never destroys itself while it runs.
  void emitData(ByteView chunk) const {
    if (DataCallback callback = onData_) callback(chunk);
  }
  void emitDisconnected() const {
    if (DisconnectCallback callback = onDisconnected_) callback();
  }

  DataCallback onData_;
  DisconnectCallback onDisconnected_;
};

// Asks the user for a port and returns a transport for it, ready to connect, or none when the
// user cancelled.
class SerialTransportFactory {
 public:
  virtual ~SerialTransportFactory() = default;
  // A factory without a port picker cannot offer ports.
  virtual bool hasPortPicker() const = 0;
  virtual Task<std::shared_ptr<SerialTransport>> requestTransport() = 0;
};

}  // namespace vantrel
