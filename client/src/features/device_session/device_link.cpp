/*
 * Builds the serial controller and the session over it, and shuts both down session first, either
 * at once or after the port has closed.
 */
#include "features/device_session/device_link.h"

#include <utility>

namespace vantrel {

DeviceLink::DeviceLink(std::shared_ptr<SerialTransportFactory> transportFactory,
                       Scheduler& scheduler, SerialConnectionController::WallClock serialClock,
                       DeviceSessionController::WallClock sessionClock)
    : serial_(std::make_shared<SerialConnectionController>(std::move(transportFactory), scheduler,
                                                           std::move(serialClock))),
      session_(
          std::make_shared<DeviceSessionController>(serial_, scheduler, std::move(sessionClock))) {}

DeviceLink::~DeviceLink() {
  dispose();
}

void DeviceLink::dispose() {
  if (disposed_) return;
  disposed_ = true;
  session_->dispose();
  serial_->dispose();
}

Task<void> DeviceLink::close() {
  if (disposed_) co_return;
  disposed_ = true;
  // The local copy keeps the serial controller alive across the co_await, even if this DeviceLink
  // is destroyed meanwhile.
  const auto serial = serial_;
  session_->dispose();
  co_await serial->disconnect();
  serial->dispose();
}

}  // namespace vantrel
