#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/bytes.h"

namespace vantrel {

// Bootloader command frame (tool to board):
//   AA 55 | command | n | extra (0 or 4 bytes) | data (n bytes) | checksum LE | 55 AA
// n counts the data only; the checksum is the 16-bit sum of command .. last data byte.
enum class IapCommand : std::uint8_t {
  program = 0x80,
  erase = 0x81,
  verify = 0x82,
  end = 0x83,
  beginEncrypted = 0x85,
  exit = 0x86,
};

inline constexpr std::size_t kIapMaxChunkSize = 64;
inline constexpr std::size_t kIapOpeningBlockSize = 16;
// Fixed bytes of every frame besides extra field and data: header, command, length, checksum,
// trailer.
inline constexpr std::size_t kIapFrameOverhead = 8;

// The 16-bit sum of the bytes, modulo 65536.
std::uint16_t calculateChecksum(ByteView bytes);

// A fresh frame of extra.size() + data.size() + 8 bytes. The data length travels in one byte, so
// data longer than 255 bytes raises ArgumentError instead of producing a frame that lies about it.
Bytes buildIapFrame(IapCommand command, ByteView data, ByteView extra = {});

// Raises IapFirmwareException chunkTooLarge for a chunk longer than 64 bytes.
void validateChunkSize(ByteView chunk);

// Cuts the image into consecutive 64-byte pieces (the last holds the remaining 1 to 64 bytes),
// each a fresh copy. An empty image gives no pieces.
std::vector<Bytes> splitFirmwareChunks(ByteView image);

// Begin: the 16-byte opening block as data (anything else raises invalidFormat).
Bytes buildIapBeginEncryptedFrame(ByteView openingBlock);
// Erase the application area: extra 00 00 00 00, no data.
Bytes buildIapEraseFrame();
// Write one chunk of 1 to 64 bytes.
Bytes buildIapProgramFrame(ByteView chunk);
// Verify one chunk of 1 to 64 bytes: extra 00 00 00 00, the chunk as data.
Bytes buildIapVerifyFrame(ByteView chunk);
// The last frame of an upgrade.
Bytes buildIapEndFrame();
// Leave the bootloader without upgrading.
Bytes buildIapExitFrame();

}  // namespace vantrel
