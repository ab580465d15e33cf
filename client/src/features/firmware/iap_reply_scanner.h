#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "shared/bytes.h"

namespace vantrel {

// Bootloader reply (board to tool), always six bytes: AA 55 00 status 55 AA.
inline constexpr std::size_t kIapReplyLength = 6;

enum class IapAckStatus : std::uint8_t {
  accepted = 0,
  rejected = 1,
};

// The reply the board sends for the status.
Bytes buildIapReply(IapAckStatus status);

// The first position i (0 <= i <= size - 2) where the buffer holds AA 55; none when there is none.
std::optional<std::size_t> indexOfAckHeader(ByteView buffer);

// Reads the reply in the first six bytes; none when they are not a reply (fewer than six bytes,
// byte 2 not 00, bytes 4-5 not 55 AA, or a status other than 0 or 1). That is the responseFormat
// case, which never leaves the scan: the scan steps one byte on and looks again. Finding the
// header bytes is the caller's part.
std::optional<IapAckStatus> parseIapAck(ByteView bytes);

// Finds the board's reply in the received byte stream, which may also carry noise, standard
// frames and malformed replies. Feed it every received chunk in order; it settles at the first
// accepting or rejecting reply and ignores everything after that.
class IapReplyScanner {
 public:
  enum class Result : std::uint8_t { needMore, accepted, rejected };

  Result append(ByteView chunk);

  Result result() const { return result_; }
  // The bytes kept until more arrive (empty once settled).
  const Bytes& pending() const { return buffer_; }

 private:
  Result result_ = Result::needMore;
  Bytes buffer_;
};

}  // namespace vantrel
