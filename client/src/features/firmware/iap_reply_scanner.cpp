#include "features/firmware/iap_reply_scanner.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kHeader0 = 0xAA;
constexpr std::uint8_t kHeader1 = 0x55;
constexpr std::uint8_t kReplyMarker = 0x00;

}  // namespace

Bytes buildIapReply(IapAckStatus status) {
  return {kHeader0, kHeader1, kReplyMarker, static_cast<std::uint8_t>(status), kHeader1, kHeader0};
}

std::optional<std::size_t> indexOfAckHeader(ByteView buffer) {
  for (std::size_t i = 0; i + 1 < buffer.size(); ++i) {
    if (buffer[i] == kHeader0 && buffer[i + 1] == kHeader1) return i;
  }
  return std::nullopt;
}

std::optional<IapAckStatus> parseIapAck(ByteView bytes) {
  if (bytes.size() < kIapReplyLength || bytes[2] != kReplyMarker || bytes[4] != kHeader1 ||
      bytes[5] != kHeader0 || bytes[3] > static_cast<std::uint8_t>(IapAckStatus::rejected)) {
    return std::nullopt;
  }
  return static_cast<IapAckStatus>(bytes[3]);
}

IapReplyScanner::Result IapReplyScanner::append(ByteView chunk) {
  if (result_ != Result::needMore) return result_;
  buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
  // Candidates are consumed by advancing `start` and the buffer is compacted once at the end, so
  // a long run of false headers costs linear time.
  std::size_t start = 0;
  while (buffer_.size() - start >= kIapReplyLength) {
    const ByteView rest = ByteView(buffer_).subspan(start);
    const std::optional<std::size_t> header = indexOfAckHeader(rest);
    if (!header) {
      // Nothing here can start a reply, except a last AA whose 55 is still on the way.
      start = buffer_.back() == kHeader0 ? buffer_.size() - 1 : buffer_.size();
      break;
    }
    start += *header;
    if (buffer_.size() - start < kIapReplyLength) break;
    const std::optional<IapAckStatus> status = parseIapAck(ByteView(buffer_).subspan(start));
    if (!status) {
      ++start;  // not a reply: the next header may begin inside these six bytes
      continue;
    }
    result_ = *status == IapAckStatus::accepted ? Result::accepted : Result::rejected;
    buffer_.clear();
    return result_;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return result_;
}

}  // namespace vantrel
