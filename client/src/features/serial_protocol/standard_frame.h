#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "features/serial_protocol/parsed_serial_frame.h"
#include "shared/bytes.h"

namespace vantrel {

// Standard frame: AA, command, length N, N payload bytes, CRC-16/MODBUS over command, length and
// payload (low byte first), BB.
inline constexpr std::uint8_t kFrameStartByte = 0xAA;
inline constexpr std::uint8_t kFrameEndByte = 0xBB;
inline constexpr std::size_t kFrameOverhead = 6;
inline constexpr std::size_t kMaxFramePayloadLength = 255;
inline constexpr std::size_t kMaxFrameLength = kMaxFramePayloadLength + kFrameOverhead;

// The outcome of checking one complete frame: a frame, or nothing (no reason is kept; a bad frame
// is line noise to the caller).
class SerialFrameDecodeResult {
 public:
  static SerialFrameDecodeResult success(ParsedSerialFrame frame) {
    return SerialFrameDecodeResult(std::move(frame));
  }
  static SerialFrameDecodeResult failure() { return SerialFrameDecodeResult(std::nullopt); }

  bool isSuccess() const { return frame_.has_value(); }
  const std::optional<ParsedSerialFrame>& frame() const { return frame_; }

 private:
  explicit SerialFrameDecodeResult(std::optional<ParsedSerialFrame> frame)
      : frame_(std::move(frame)) {}

  std::optional<ParsedSerialFrame> frame_;
};

// The frame bytes for a command and payload. A payload over 255 bytes throws ArgumentError
// ("payload", "must be <= 255 bytes", its length).
Bytes encodeStandardFrame(std::uint8_t command, ByteView payload);

// Checks exactly one frame: length, start and end bytes, length byte, CRC.
SerialFrameDecodeResult decodeStandardFrame(ByteView bytes);

}  // namespace vantrel
