#pragma once

#include <memory>

#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

namespace vantrel {

// The serial link to the board and the device session over it, as one object. The serial
// controller is made first, because the session subscribes to it on construction; both are shut
// down in the opposite order, so that the session never hears from a link that is already gone.
class DeviceLink {
 public:
  DeviceLink(std::shared_ptr<SerialTransportFactory> transportFactory, Scheduler& scheduler,
             SerialConnectionController::WallClock serialClock,
             DeviceSessionController::WallClock sessionClock);
  // Disposes both controllers unless that has been done already.
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  const std::shared_ptr<SerialConnectionController>& serial() const { return serial_; }
  const std::shared_ptr<DeviceSessionController>& session() const { return session_; }

  // Disposes the session, then the serial controller, which lets go of the port. Safe to call
  // more than once.
  void dispose();
  // Disposes the session, waits until the port is closed, then disposes the serial controller.
  // Safe to call more than once.
  Task<void> close();

 private:
  std::shared_ptr<SerialConnectionController> serial_;
  std::shared_ptr<DeviceSessionController> session_;
  bool disposed_ = false;
};

}  // namespace vantrel
