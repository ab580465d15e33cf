#pragma once

#include <memory>

#include "features/firmware/iap_serial_adapter.h"
#include "features/serial_connection/serial_connection_controller.h"

namespace vantrel {

// The bootloader protocol over the application's one serial link. Its listeners join the
// controller's byte listeners, so the session's frame decoder keeps seeing the same bytes; its
// writes are logged as sent like every other write.
class SerialControllerIapAdapter final : public IapSerialAdapter {
 public:
  explicit SerialControllerIapAdapter(std::shared_ptr<SerialConnectionController> controller);

  // Fails with kSerialNotConnected when no port is open.
  Task<void> writeBytes(Bytes bytes) override;
  ListenerSubscription subscribeBytes(BytesListener listener) override;

 private:
  std::shared_ptr<SerialConnectionController> controller_;
};

}  // namespace vantrel
