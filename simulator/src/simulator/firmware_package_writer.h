#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/bytes.h"

namespace vantrel::sim {

// What is wrong with a package written for a test. The first group is refused by the tool's
// package check; the last two pass it and are refused by the board (the begin frame, the end
// frame).
enum class PackageDefect : std::uint8_t {
  none,
  truncated,           // 47 bytes: shorter than a header and opening block
  badMagic,            // "g8fw"
  unsupportedFormat,   // format version 3
  badHeaderSize,       // header size 48
  productMismatch,     // product code 2
  unsupportedVersion,  // software version 0xFF
  targetMismatch,      // target 2
  baseMismatch,        // application base 0x08004000
  zeroSize,            // image sizes 0
  lengthMismatch,      // total size one more than the file
  badOpeningBlock,     // the board cannot read the opening block
  imageMismatch,       // the image does not add up to what the opening block says
};

// "badMagic" and so on; none for an unknown name.
std::optional<PackageDefect> packageDefectFromName(std::string_view name);
std::string_view name(PackageDefect defect);

// A firmware package file for `image` announcing `softwareVersion`, with the given defect. The
// image goes in as it is; the opening block tells the simulated board its size and check.
// Raises ArgumentError for an empty image.
Bytes writeFirmwarePackage(std::uint8_t softwareVersion, ByteView image,
                           PackageDefect defect = PackageDefect::none);

}  // namespace vantrel::sim
