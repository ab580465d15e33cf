/*
 * Builds the bootloader's command frames and cuts a firmware image into the chunks those frames
 * carry. Each public builder first checks its input and then hands off to buildIapFrame, which
 * lays out the header, the command, the data length, an optional extra field, the data, a
 * little-endian checksum and the trailer. splitFirmwareChunks produces the pieces that the program
 * and verify builders take one at a time.
 */
#include "features/firmware/iap_frame.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "features/firmware/iap_firmware_exception.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kHeader0 = 0xAA;
constexpr std::uint8_t kHeader1 = 0x55;
constexpr std::uint8_t kTrailer0 = 0x55;
constexpr std::uint8_t kTrailer1 = 0xAA;
constexpr std::array<std::uint8_t, 4> kZeroAddress{0, 0, 0, 0};

}  // namespace

// The cast on each step keeps the sum modulo 65536, so it wraps instead of growing. An empty view
// gives 0.
std::uint16_t calculateChecksum(ByteView bytes) {
  std::uint16_t sum = 0;
  for (const std::uint8_t byte : bytes)
    sum = static_cast<std::uint16_t>(sum + byte);
  return sum;
}

Bytes buildIapFrame(IapCommand command, ByteView data, ByteView extra) {
  // The check runs before anything is appended, so an oversized request yields no frame at all.
  if (data.size() > std::numeric_limits<std::uint8_t>::max()) {
    throw ArgumentError("data", "longer than a frame can announce", std::to_string(data.size()));
  }
  Bytes frame;
  // The size is exact. For example, a verify frame for a 64-byte chunk is 4 + 64 + 8 = 76 bytes.
  frame.reserve(extra.size() + data.size() + kIapFrameOverhead);
  frame.push_back(kHeader0);
  frame.push_back(kHeader1);
  frame.push_back(static_cast<std::uint8_t>(command));
  frame.push_back(static_cast<std::uint8_t>(data.size()));
  frame.insert(frame.end(), extra.begin(), extra.end());
  frame.insert(frame.end(), data.begin(), data.end());
  // subspan(2) skips the two header bytes. The checksum therefore covers the command, the length,
  // the extra field and the data, but not the checksum or the trailer.
  const std::uint16_t checksum = calculateChecksum(ByteView(frame).subspan(2));
  // The checksum goes low byte first.
  frame.push_back(static_cast<std::uint8_t>(checksum & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(checksum >> 8));
  frame.push_back(kTrailer0);
  frame.push_back(kTrailer1);
  return frame;
}

void validateChunkSize(ByteView chunk) {
  if (chunk.size() > kIapMaxChunkSize) {
    throw IapFirmwareException(IapFirmwareErrorCode::chunkTooLarge);
  }
}

std::vector<Bytes> splitFirmwareChunks(ByteView image) {
  std::vector<Bytes> chunks;
  // This is ceiling division, so a 130-byte image reserves 3 chunks.
  chunks.reserve((image.size() + kIapMaxChunkSize - 1) / kIapMaxChunkSize);
  for (std::size_t offset = 0; offset < image.size(); offset += kIapMaxChunkSize) {
    // For a 130-byte image the offsets are 0, 64 and 128. The last piece takes min(64, 130 - 128)
    // = 2 bytes.
    const ByteView piece = image.subspan(offset, std::min(kIapMaxChunkSize, image.size() - offset));
    chunks.emplace_back(piece.begin(), piece.end());
  }
  return chunks;
}

Bytes buildIapBeginEncryptedFrame(ByteView openingBlock) {
  // runUpgrade already cuts exactly 16 bytes, so this check only rejects direct callers with
  // another size.
  if (openingBlock.size() != kIapOpeningBlockSize) {
    throw IapFirmwareException(IapFirmwareErrorCode::invalidFormat);
  }
  return buildIapFrame(IapCommand::beginEncrypted, openingBlock);
}

Bytes buildIapEraseFrame() {
  // The extra field travels without data, so the length byte is 0 and the frame is 12 bytes long.
  return buildIapFrame(IapCommand::erase, {}, kZeroAddress);
}

Bytes buildIapProgramFrame(ByteView chunk) {
  validateChunkSize(chunk);
  return buildIapFrame(IapCommand::program, chunk);
}

Bytes buildIapVerifyFrame(ByteView chunk) {
  validateChunkSize(chunk);
  return buildIapFrame(IapCommand::verify, chunk, kZeroAddress);
}

Bytes buildIapEndFrame() {
  // The frame has no extra field and no data, so it is just the 8 fixed bytes.
  return buildIapFrame(IapCommand::end, {});
}

Bytes buildIapExitFrame() {
  return buildIapFrame(IapCommand::exit, {});
}

}  // namespace vantrel
