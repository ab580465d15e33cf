#pragma once

#include <cstdint>
#include <vector>

#include "features/serial_protocol/parsed_serial_frame.h"
#include "shared/bytes.h"

namespace vantrel {

// What the decoder threw away since its counts were last reset: bytes skipped while looking for
// the next frame, and among them the frames that were whole but failed their CRC.
struct SerialFrameDecoderCounts {
  std::uint64_t skippedBytes = 0;
  std::uint64_t badCrcFrames = 0;
};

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
  const SerialFrameDecoderCounts& counts() const { return counts_; }
  void resetCounts() { counts_ = {}; }

 private:
  Bytes buffer_;
  SerialFrameDecoderCounts counts_;
};

}  // namespace vantrel
