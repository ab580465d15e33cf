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
      counts_.skippedBytes += buffer_.size() - start;
      start = buffer_.size();
      break;
    }
    const auto firstOffset = static_cast<std::size_t>(first - buffer_.begin());
    counts_.skippedBytes += firstOffset - start;
    start = firstOffset;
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
      // A whole frame in shape whose CRC disagrees: start, length and end byte all fit.
      if (buffer_[start + candidateLength - 1] == kFrameEndByte) ++counts_.badCrcFrames;
      // A false start byte costs only the bytes up to the next start byte.
      const auto next = std::find(at(start + 1), buffer_.end(), kFrameStartByte);
      const std::size_t resume =
          next == buffer_.end() ? start + 1 : static_cast<std::size_t>(next - buffer_.begin());
      counts_.skippedBytes += resume - start;
      start = resume;
    }
  }
  buffer_.erase(buffer_.begin(), at(start));
  return frames;
}

}  // namespace vantrel
