/*
 * Encodes and checks standard frames, laid out as start byte, command, length byte, payload, CRC
 * low byte, CRC high byte and end byte. Both directions compute the CRC over command, length and
 * payload only.
 */
#include "features/serial_protocol/standard_frame.h"

#include <string>

#include "features/serial_protocol/crc16_modbus.h"
#include "shared/errors.h"

namespace vantrel {

Bytes encodeStandardFrame(std::uint8_t command, ByteView payload) {
  if (payload.size() > kMaxFramePayloadLength) {
    // The payload's size has to fit the single length byte.
    throw ArgumentError("payload", "must be <= 255 bytes", std::to_string(payload.size()));
  }
  Bytes frame;
  frame.reserve(payload.size() + kFrameOverhead);
  frame.push_back(kFrameStartByte);
  frame.push_back(command);
  frame.push_back(static_cast<std::uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  // subspan(1) skips the start byte, and the CRC is taken before its own bytes and the end byte
  // are appended.
  const std::uint16_t crc = crc16Modbus(ByteView(frame).subspan(1));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(kFrameEndByte);
  return frame;
}

SerialFrameDecodeResult decodeStandardFrame(ByteView bytes) {
  if (bytes.size() < kFrameOverhead) return SerialFrameDecodeResult::failure();
  if (bytes.front() != kFrameStartByte || bytes.back() != kFrameEndByte) {
    return SerialFrameDecodeResult::failure();
  }
  const std::size_t payloadLength = bytes[2];
  // The total size must match the length byte exactly; a length of 2 needs 2 bytes plus the fixed
  // overhead, and any other size fails.
  if (bytes.size() != payloadLength + kFrameOverhead) return SerialFrameDecodeResult::failure();
  const std::uint16_t stored =
      static_cast<std::uint16_t>(bytes[3 + payloadLength] | (bytes[4 + payloadLength] << 8));
  if (stored != crc16Modbus(bytes.subspan(1, payloadLength + 2))) {
    return SerialFrameDecodeResult::failure();
  }
  const ByteView payload = bytes.subspan(3, payloadLength);
  return SerialFrameDecodeResult::success(
      ParsedSerialFrame(bytes[1], Bytes(payload.begin(), payload.end())));
}

}  // namespace vantrel
