#pragma once

#include <exception>
#include <memory>

#include "features/firmware/iap_reply_scanner.h"
#include "features/firmware/iap_serial_adapter.h"
#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/listener_list.h"

namespace vantrel {

// One pending wait for the bootloader's reply to one request. It listens to the link and runs its
// time-out from the moment it is created (before the frame is written, so an instant reply is not
// missed) and settles exactly once: accepted, rejected, timed out or cancelled. Settling removes
// the listener and the timer; so does destroying an unsettled wait.
class IapAckWait : public std::enable_shared_from_this<IapAckWait> {
 public:
  static std::shared_ptr<IapAckWait> start(Scheduler& scheduler,
                                           std::shared_ptr<IapSerialAdapter> adapter,
                                           Duration timeout);
  IapAckWait(const IapAckWait&) = delete;
  IapAckWait& operator=(const IapAckWait&) = delete;

  // Completes on an accepting reply; fails with IapFirmwareException rejected, or with a
  // TimeoutError "设备响应超时".
  const Completer<void>& reply() const { return reply_; }
  bool isSettled() const { return settled_; }

  // Settles the wait as successful; for a request whose write failed, so that nothing waits on.
  void cancel() { settle(nullptr); }

 private:
  IapAckWait(Scheduler& scheduler, std::shared_ptr<IapSerialAdapter> adapter);
  void handleBytes(ByteView chunk);
  void settle(std::exception_ptr error);
  void release();

  std::shared_ptr<IapSerialAdapter> adapter_;
  Completer<void> reply_;
  IapReplyScanner scanner_;
  ListenerSubscription listening_;
  TimerHandle timer_;
  bool settled_ = false;
};

}  // namespace vantrel
