#pragma once

#include <functional>

#include "shared/async/task.h"
#include "shared/bytes.h"
#include "shared/listener_list.h"

namespace vantrel {

// The serial link as the bootloader protocol sees it: write a frame, listen to received bytes.
class IapSerialAdapter {
 public:
  using BytesListener = std::function<void(ByteView chunk)>;

  virtual ~IapSerialAdapter() = default;

  // Completes when the bytes are written; fails with the link's error.
  virtual Task<void> writeBytes(Bytes bytes) = 0;
  // The listener gets every received chunk, in arrival order, while its subscription lives.
  [[nodiscard]] virtual ListenerSubscription subscribeBytes(BytesListener listener) = 0;
};

}  // namespace vantrel
