/*
 * Validates and builds package files in the header layout. Each check throws through reject, so
 * parseFirmwarePackage stops at the first fault it meets. The order of checks decides which code a
 * file with several faults reports. buildFirmwarePackageFile writes the same fields the parser
 * checks, so any file it returns parses back to a package with the same version.
 */
#include "features/firmware/firmware_package.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "features/firmware/firmware_package_exception.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{0x47, 0x38, 0x46, 0x57};  // "G8FW"
constexpr std::uint8_t kTargetApp = 1;
// A package carrying this software version is refused even when every other field is right.
constexpr std::uint8_t kUnsupportedSoftwareVersion = 0xFF;

// Offsets in the header.
constexpr std::size_t kFormatVersionOffset = 4;
constexpr std::size_t kHeaderSizeOffset = 5;
constexpr std::size_t kTargetOffset = 7;
constexpr std::size_t kAppBaseOffset = 8;
constexpr std::size_t kImageSizeOffset = 12;
constexpr std::size_t kStoredImageSizeOffset = 16;
constexpr std::size_t kTotalSizeOffset = 20;
constexpr std::size_t kSoftwareVersionOffset = 24;
constexpr std::size_t kProductOffset = 25;
// The payload starts at 32 and the image at 48, after the 16-byte opening block.
constexpr std::size_t kPayloadOffset = kFirmwarePackageHeaderSize;
constexpr std::size_t kImageOffset = kPayloadOffset + kFirmwareOpeningBlockSize;

// details are carried only into the exception; checks without expected and actual values pass
// none.
[[noreturn]] void reject(FirmwarePackageErrorCode code, FirmwareErrorDetails details = {}) {
  throw FirmwarePackageException(code, std::move(details));
}

// All header fields lie below 32, and parseFirmwarePackage first requires 48 bytes, so this guard
// only matters for callers with shorter views.
std::uint8_t readByte(ByteView bytes, std::size_t offset) {
  if (offset >= bytes.size()) reject(FirmwarePackageErrorCode::packageTruncated);
  return bytes[offset];
}

std::uint32_t readU32(ByteView bytes, std::size_t offset) {
  // Written as a subtraction so that offset + 4 can never overflow. The bytes 0x00, 0x50, 0x00,
  // 0x08 read as 0x08005000.
  if (offset > bytes.size() || bytes.size() - offset < 4) {
    reject(FirmwarePackageErrorCode::packageTruncated);
  }
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// No bounds check: the caller must have sized bytes to hold offset + 4, as the 48 zero bytes in
// buildFirmwarePackageFile do.
void writeU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

ParsedFirmwarePackage parseFirmwarePackage(ByteView file) {
  using Code = FirmwarePackageErrorCode;
  // Anything shorter than header plus opening block is truncated. This also makes the magic
  // comparison below stay within the file.
  if (file.size() < kImageOffset) reject(Code::packageTruncated);
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) reject(Code::packageInvalidMagic);
  if (readByte(file, kFormatVersionOffset) != kFirmwarePackageFormatVersion) {
    reject(Code::packageUnsupportedVersion);
  }
  if (readByte(file, kHeaderSizeOffset) != kFirmwarePackageHeaderSize) {
    reject(Code::packageInvalidHeaderSize);
  }
  // The product is checked before the software version, target and base address, so a file with
  // several wrong fields reports a product mismatch.
  const std::uint8_t product = readByte(file, kProductOffset);
  if (product != kFirmwareProductCode) {
    reject(Code::packageProductMismatch, {{"expected", formatFirmwareHexByte(kFirmwareProductCode)},
                                          {"actual", formatFirmwareHexByte(product)}});
  }
  const std::uint8_t softwareVersion = readByte(file, kSoftwareVersionOffset);
  if (softwareVersion == kUnsupportedSoftwareVersion) reject(Code::packageUnsupportedVersion);
  if (readByte(file, kTargetOffset) != kTargetApp) reject(Code::packageTargetMismatch);
  const std::uint32_t appBase = readU32(file, kAppBaseOffset);
  if (appBase != kFirmwareAppBaseAddress) {
    reject(Code::packageAppBaseMismatch,
           {{"expected", formatFirmwareHex32(kFirmwareAppBaseAddress)},
            {"actual", formatFirmwareHex32(appBase)}});
  }
  const std::uint32_t imageSize = readU32(file, kImageSizeOffset);
  const std::uint32_t storedImageSize = readU32(file, kStoredImageSizeOffset);
  const std::uint32_t totalSize = readU32(file, kTotalSizeOffset);
  // Zero sizes are refused before the length check, so a bare 48-byte file with zero sizes reports
  // invalid size, not a length mismatch.
  if (imageSize == 0 || storedImageSize == 0) reject(Code::packageInvalidSize);
  // Compared in 64 bits: a stored size near 4 GiB must not wrap around to match a short file.
  if (storedImageSize != imageSize || totalSize != file.size() ||
      file.size() != std::uint64_t{storedImageSize} + kImageOffset) {
    reject(Code::packageLengthMismatch);
  }
  // The header keeps the image size, and the payload is copied from offset 32 to the end: 16 +
  // stored image bytes.
  return ParsedFirmwarePackage(
      FirmwarePackageHeader(product, softwareVersion, FirmwarePackageTarget::app, imageSize),
      Bytes(file.begin() + kPayloadOffset, file.end()));
}

Bytes buildFirmwarePackageFile(std::uint8_t softwareVersion, ByteView openingBlock,
                               ByteView image) {
  if (openingBlock.size() != kFirmwareOpeningBlockSize) {
    throw ArgumentError("openingBlock", "must be 16 bytes long",
                        std::to_string(openingBlock.size()));
  }
  if (image.empty()) throw ArgumentError("image", "must not be empty", "0");
  const auto imageSize = static_cast<std::uint32_t>(image.size());
  // The header starts as 48 zero bytes, so the ignored bytes 6 and 26 to 31 are written as zero.
  Bytes file(kImageOffset, 0);
  std::copy(kMagic.begin(), kMagic.end(), file.begin());
  file[kFormatVersionOffset] = kFirmwarePackageFormatVersion;
  file[kHeaderSizeOffset] = kFirmwarePackageHeaderSize;
  file[kTargetOffset] = kTargetApp;
  writeU32(file, kAppBaseOffset, kFirmwareAppBaseAddress);
  writeU32(file, kImageSizeOffset, imageSize);
  writeU32(file, kStoredImageSizeOffset, imageSize);
  // The total counts the header and opening block, so a 100-byte image records 148.
  writeU32(file, kTotalSizeOffset, static_cast<std::uint32_t>(kImageOffset + image.size()));
  file[kSoftwareVersionOffset] = softwareVersion;
  file[kProductOffset] = kFirmwareProductCode;
  std::copy(openingBlock.begin(), openingBlock.end(), file.begin() + kPayloadOffset);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

std::string formatFirmwareHex32(std::uint32_t value) {
  std::array<char, 11> text{};
  // The 11-byte buffer holds "0x", eight digits and the terminator.
  std::snprintf(text.data(), text.size(), "0x%08X", static_cast<unsigned>(value));
  return text.data();
}

std::string formatFirmwareHexByte(std::uint8_t value) {
  // A uint8_t never needs more than two digits, so five bytes cover "0x", two digits and the
  // terminator.
  std::array<char, 5> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value));
  return text.data();
}

}  // namespace vantrel
