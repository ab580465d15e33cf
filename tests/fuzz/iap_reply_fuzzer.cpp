// The bootloader's replies share the line with noise and standard frames. The scanner must never
// read out of bounds, keep at most five bytes between chunks, and settle on the earliest real
// reply however the stream is cut into chunks.
// Input: the first byte picks the chunk length, the rest is the received stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "features/firmware/iap_reply_scanner.h"

namespace {

using vantrel::ByteView;
using vantrel::IapReplyScanner;
using Result = IapReplyScanner::Result;

bool isReplyAt(ByteView stream, std::size_t at, std::uint8_t status) {
  return stream.size() - at >= 6 && stream[at] == 0xAA && stream[at + 1] == 0x55 &&
         stream[at + 2] == 0x00 && stream[at + 3] == status && stream[at + 4] == 0x55 &&
         stream[at + 5] == 0xAA;
}

// The status of the earliest reply in the stream; a scan of the whole stream at once finds it.
Result firstReply(ByteView stream) {
  for (std::size_t at = 0; at < stream.size(); ++at) {
    if (isReplyAt(stream, at, 0)) return Result::accepted;
    if (isReplyAt(stream, at, 1)) return Result::rejected;
  }
  return Result::needMore;
}

void checkSettledState(const IapReplyScanner& scanner) {
  if (scanner.result() == Result::needMore) {
    if (scanner.pending().size() >= vantrel::kIapReplyLength) std::abort();
  } else if (!scanner.pending().empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunkLength = data[0] % 16 + 1;
  const ByteView stream(data + 1, size - 1);

  IapReplyScanner chunked;
  for (std::size_t at = 0; at < stream.size(); at += chunkLength) {
    const Result before = chunked.result();
    const Result after =
        chunked.append(stream.subspan(at, std::min(chunkLength, stream.size() - at)));
    if (after != chunked.result()) std::abort();
    if (before != Result::needMore && after != before) std::abort();
    checkSettledState(chunked);
  }
  // However the stream is cut, the scanner settles on its earliest reply.
  if (chunked.result() != firstReply(stream)) std::abort();

  IapReplyScanner whole;
  if (whole.append(stream) != firstReply(stream)) std::abort();
  checkSettledState(whole);
  return 0;
}
