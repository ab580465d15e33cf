// Feeds arbitrary bytes to the stream decoder in pseudo-random chunks. The first input byte seeds
// the chunk sizes; the rest is the stream. Checks that the buffer stays below one frame, that
// chunking changes neither the frames nor the pending frame start, and that every frame found
// re-encodes to bytes of the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "features/serial_protocol/serial_frame_decoder.h"
#include "features/serial_protocol/standard_frame.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The buffer from its first start byte on. A short tail of noise (fewer than six bytes, no start
// byte) is only dropped once more bytes arrive, so it depends on where the chunks end.
vantrel::Bytes pendingFrameStart(const vantrel::Bytes& buffer) {
  return vantrel::Bytes(std::find(buffer.begin(), buffer.end(), vantrel::kFrameStartByte),
                        buffer.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  std::uint32_t chunkSeed = data[0];
  const ByteView stream(data + 1, size - 1);

  SerialFrameDecoder chunked;
  std::vector<ParsedSerialFrame> frames;
  for (std::size_t pos = 0; pos < stream.size();) {
    chunkSeed = chunkSeed * 1103515245U + 12345U;
    const std::size_t length = std::min<std::size_t>((chunkSeed >> 16) % 300, stream.size() - pos);
    const auto found = chunked.add(stream.subspan(pos, length));
    frames.insert(frames.end(), found.begin(), found.end());
    require(chunked.buffer().size() < kMaxFrameLength);
    pos += length;
  }

  SerialFrameDecoder whole;
  require(whole.add(stream) == frames);
  require(pendingFrameStart(whole.buffer()) == pendingFrameStart(chunked.buffer()));

  auto searchFrom = stream.begin();
  for (const auto& frame : frames) {
    const Bytes encoded = encodeStandardFrame(frame.command(), frame.payload());
    const auto result = decodeStandardFrame(encoded);
    require(result.isSuccess() && *result.frame() == frame);
    const auto at = std::search(searchFrom, stream.end(), encoded.begin(), encoded.end());
    require(at != stream.end());
    searchFrom = at + static_cast<std::ptrdiff_t>(encoded.size());
  }

  chunked.reset();
  require(chunked.buffer().empty());
  return 0;
}
