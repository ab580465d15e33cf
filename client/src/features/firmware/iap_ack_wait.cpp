/*
 * start builds a wait, subscribes it to the adapter's bytes and starts its timer. Both callbacks
 * reach the wait through a weak pointer. The first of a scanner verdict, the timer or cancel()
 * settles it, and settled_ turns every later event into a no-op.
 */
#include "features/firmware/iap_ack_wait.h"

#include <utility>

#include "features/device_session/device_session_errors.h"
#include "features/firmware/iap_firmware_exception.h"
#include "shared/errors.h"

namespace vantrel {

std::shared_ptr<IapAckWait> IapAckWait::start(Scheduler& scheduler,
                                              std::shared_ptr<IapSerialAdapter> adapter,
                                              Duration timeout) {
  // Plain new is used because the constructor is private, out of make_shared's reach.
  std::shared_ptr<IapAckWait> wait(new IapAckWait(scheduler, std::move(adapter)));
  // Weak: whoever awaits the reply owns the wait; a wait nobody holds any more just goes away.
  std::weak_ptr<IapAckWait> weak = wait;
  wait->listening_ = wait->adapter_->subscribeBytes([weak](ByteView chunk) {
    if (auto self = weak.lock()) self->handleBytes(chunk);
  });
  wait->timer_ = scheduler.startTimer(timeout, [weak] {
    if (auto self = weak.lock())
      self->settle(std::make_exception_ptr(TimeoutError(kDeviceResponseTimeout.fallback)));
  });
  return wait;
}

IapAckWait::IapAckWait(Scheduler& scheduler, std::shared_ptr<IapSerialAdapter> adapter)
    : adapter_(std::move(adapter)), reply_(scheduler) {}

void IapAckWait::handleBytes(ByteView chunk) {
  if (settled_) return;
  // The scanner keeps bytes across chunks, so a reply split over several reads still matches.
  // needMore leaves the listener and the timer running.
  switch (scanner_.append(chunk)) {
    case IapReplyScanner::Result::needMore:
      return;
    case IapReplyScanner::Result::accepted:
      settle(nullptr);
      return;
    case IapReplyScanner::Result::rejected:
      settle(std::make_exception_ptr(IapFirmwareException(IapFirmwareErrorCode::rejected)));
      return;
  }
}

void IapAckWait::settle(std::exception_ptr error) {
  if (settled_) return;
  // settled_ is set before release and completion, so any event that arrives during them finds the
  // wait already settled.
  settled_ = true;
  // The listener and timer are removed before the reply completes, so the awaiting code never
  // resumes with either one still live.
  release();
  if (error) {
    reply_.completeError(std::move(error));
  } else {
    reply_.complete();
  }
}

void IapAckWait::release() {
  timer_.cancel();
  listening_.cancel();
}

}  // namespace vantrel
