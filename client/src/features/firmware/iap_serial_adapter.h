#pragma once

#include <cstdint>
#include <functional>

#include "shared/async/task.h"
#include "shared/bytes.h"

namespace vantrel {

// The serial link as the bootloader protocol sees it: write a frame, listen to received bytes.
class IapSerialAdapter {
 public:
  using BytesListener = std::function<void(ByteView chunk)>;
  using ListenerId = std::uint64_t;

  virtual ~IapSerialAdapter() = default;

  // Completes when the bytes are written; fails with the link's error.
  virtual Task<void> writeBytes(Bytes bytes) = 0;
  // The listener gets every received chunk, in arrival order, until it is removed.
  virtual ListenerId addBytesListener(BytesListener listener) = 0;
  virtual void removeBytesListener(ListenerId id) = 0;
};

}  // namespace vantrel
