#pragma once

#include <vector>

#include "features/serial_protocol/parsed_serial_frame.h"
#include "shared/bytes.h"

namespace vantrel {

// Cuts standard frames out of the chunks a serial port delivers, in any split, skipping line
// noise. Between calls of add() the buffer holds at most the start of one incomplete frame
// (fewer than 261 bytes). Not thread-safe.
class SerialFrameDecoder {
 public:
  // Appends a received chunk; returns the complete, valid frames found, in stream order.
  std::vector<ParsedSerialFrame> add(ByteView bytes);
  // Forgets a partly received frame (the link went down, or the board restarted).
  void reset() { buffer_.clear(); }

  const Bytes& buffer() const { return buffer_; }

 private:
  Bytes buffer_;
};

}  // namespace vantrel
