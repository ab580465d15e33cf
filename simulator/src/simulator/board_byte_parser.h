#pragma once

#include <cstdint>
#include <variant>

#include "shared/bytes.h"

namespace vantrel::sim {

// The board's receive loop: between frames a 0xCC is a handshake ping and an 0xAA starts a frame;
// everything else is dropped. A frame is collected until its length byte says it is complete,
// then handed over whole for checking. While the bootloader runs, AA 55 starts one of its
// command frames instead of a standard frame.
class BoardByteParser {
 public:
  struct Nothing {};
  struct Ping {};
  struct StandardFrameBytes {
    Bytes bytes;
  };
  struct IapFrameBytes {
    Bytes bytes;
  };
  using Input = std::variant<Nothing, Ping, StandardFrameBytes, IapFrameBytes>;

  Input feed(std::uint8_t byte, bool bootloaderFrames);
  bool frameInProgress() const { return !buffer_.empty(); }
  void reset() { buffer_.clear(); }

 private:
  std::size_t expectedLength(bool bootloaderFrames) const;

  Bytes buffer_;
};

}  // namespace vantrel::sim
