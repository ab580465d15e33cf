#include "features/serial_protocol/serial_frame_decoder.h"

#include <algorithm>
#include <cstddef>

#include "features/serial_protocol/standard_frame.h"

namespace vantrel {

std::vector<ParsedSerialFrame> SerialFrameDecoder::add(ByteView bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::vector<ParsedSerialFrame> frames;
  // Consumed bytes are only counted here and erased once at the end, so a large chunk full of
  // noise costs linear time rather than one erase per dropped byte.
  std::size_t start = 0;
  const auto at = [this](std::size_t offset) {
    return buffer_.begin() + static_cast<std::ptrdiff_t>(offset);
  };
  while (buffer_.size() - start >= kFrameOverhead) {
    const auto first = std::find(at(start), buffer_.end(), kFrameStartByte);
    if (first == buffer_.end()) {
      start = buffer_.size();
      break;
    }
    start = static_cast<std::size_t>(first - buffer_.begin());
    const std::size_t available = buffer_.size() - start;
    if (available < kFrameOverhead) break;
    const std::size_t candidateLength = buffer_[start + 2] + kFrameOverhead;
    if (available < candidateLength) break;

    SerialFrameDecodeResult result =
        decodeStandardFrame(ByteView(buffer_).subspan(start, candidateLength));
    if (result.isSuccess()) {
      frames.push_back(*result.frame());
      start += candidateLength;
    } else {
      // A false start byte costs only the bytes up to the next start byte.
      const auto next = std::find(at(start + 1), buffer_.end(), kFrameStartByte);
      start = next == buffer_.end() ? start + 1 : static_cast<std::size_t>(next - buffer_.begin());
    }
  }
  buffer_.erase(buffer_.begin(), at(start));
  return frames;
}

}  // namespace vantrel
