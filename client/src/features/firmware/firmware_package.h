#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "shared/bytes.h"

namespace vantrel {

// Layout of a firmware package file (little-endian numbers):
//   0  "G8FW"            4  format version 2     5  header size 32     6  (ignored)
//   7  target 1 (app)    8  app base 0x08005000  12 image size        16 stored image size
//   20 total file size   24 software version     25 product code 1    26..31 (ignored)
//   32 16-byte opening block, then the stored image; both enciphered and opaque to the tool.
inline constexpr std::size_t kFirmwarePackageHeaderSize = 32;
inline constexpr std::size_t kFirmwareOpeningBlockSize = 16;
inline constexpr std::uint32_t kFirmwareAppBaseAddress = 0x08005000;
inline constexpr std::uint8_t kFirmwarePackageFormatVersion = 2;
inline constexpr std::uint8_t kFirmwareProductCode = 1;

enum class FirmwarePackageTarget : std::uint8_t {
  app,  // target byte 1: the application area
};

// The header values the rest of the system uses.
class FirmwarePackageHeader {
 public:
  FirmwarePackageHeader(int product, int softwareVersion, FirmwarePackageTarget target,
                        std::uint32_t imageSize)
      : product_(product),
        softwareVersion_(softwareVersion),
        target_(target),
        imageSize_(imageSize) {}

  int product() const { return product_; }
  // High nibble major, low nibble minor (0x12 is 1.2); 0 to 254.
  int softwareVersion() const { return softwareVersion_; }
  FirmwarePackageTarget target() const { return target_; }
  std::uint32_t imageSize() const { return imageSize_; }

  friend bool operator==(const FirmwarePackageHeader&, const FirmwarePackageHeader&) = default;

 private:
  int product_;
  int softwareVersion_;
  FirmwarePackageTarget target_;
  std::uint32_t imageSize_;
};

// A validated package: its header and a copy of everything from offset 32 (the opening block
// followed by the stored image), which is what the bootloader is sent.
class ParsedFirmwarePackage {
 public:
  ParsedFirmwarePackage(FirmwarePackageHeader header, Bytes payload)
      : header_(header), payload_(std::move(payload)) {}

  const FirmwarePackageHeader& header() const { return header_; }
  // 16 + stored image size bytes.
  const Bytes& payload() const { return payload_; }

  friend bool operator==(const ParsedFirmwarePackage&, const ParsedFirmwarePackage&) = default;

 private:
  FirmwarePackageHeader header_;
  Bytes payload_;
};

// Validates the whole file and returns its package; raises FirmwarePackageException (and nothing
// else) for a file that cannot be sent to the board. Keeps nothing, changes nothing.
ParsedFirmwarePackage parseFirmwarePackage(ByteView file);

// Writes a package file with a valid header for the given version (0xFF makes it unsupported),
// the opening block (must be 16 bytes) and the image (must not be empty); raises ArgumentError
// otherwise. Used to make packages for the simulated board and for tests.
Bytes buildFirmwarePackageFile(std::uint8_t softwareVersion, ByteView openingBlock, ByteView image);

// "0x08005000": upper-case hex, 8 digits.
std::string formatFirmwareHex32(std::uint32_t value);
// "0x0A": upper-case hex, 2 digits.
std::string formatFirmwareHexByte(std::uint8_t value);

}  // namespace vantrel
