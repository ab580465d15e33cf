/*
 * Builds firmware package files for tests. The opening block describing the image is encoded,
 * buildFirmwarePackageFile assembles the file, and then the one requested defect is stamped onto
 * the finished bytes. kNames maps each defect to its text in both directions.
 */
#include "simulator/firmware_package_writer.h"

#include <array>
#include <utility>

#include "features/firmware/firmware_package.h"
#include "simulator/opening_block.h"

namespace vantrel::sim {

namespace {

// Lookups search this table linearly; a new defect needs a row here and a larger array size.
constexpr std::array<std::pair<PackageDefect, std::string_view>, 13> kNames{{
    {PackageDefect::none, "none"},
    {PackageDefect::truncated, "truncated"},
    {PackageDefect::badMagic, "badMagic"},
    {PackageDefect::unsupportedFormat, "unsupportedFormat"},
    {PackageDefect::badHeaderSize, "badHeaderSize"},
    {PackageDefect::productMismatch, "productMismatch"},
    {PackageDefect::unsupportedVersion, "unsupportedVersion"},
    {PackageDefect::targetMismatch, "targetMismatch"},
    {PackageDefect::baseMismatch, "baseMismatch"},
    {PackageDefect::zeroSize, "zeroSize"},
    {PackageDefect::lengthMismatch, "lengthMismatch"},
    {PackageDefect::badOpeningBlock, "badOpeningBlock"},
    {PackageDefect::imageMismatch, "imageMismatch"},
}};

constexpr std::size_t kTruncatedLength = 47;

// Least significant byte first; for example, 0x08004000 becomes 00 40 00 08 at positions at to
// at+3, which must lie inside the file.
void writeLe32(Bytes& file, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<PackageDefect> packageDefectFromName(std::string_view text) {
  for (const auto& [defect, defectName] : kNames) {
    if (defectName == text) return defect;
  }
  return std::nullopt;
}

std::string_view name(PackageDefect defect) {
  for (const auto& [candidate, defectName] : kNames) {
    if (candidate == defect) return defectName;
  }
  return "none";
}

Bytes writeFirmwarePackage(std::uint8_t softwareVersion, ByteView image, PackageDefect defect) {
  Bytes opening = OpeningBlock::describe(softwareVersion, image).encode();
  // Flips bit 0x20 of the block's first magic byte ('V' becomes 'v') before the file is built
  // around it, so the file's own header stays intact.
  if (defect == PackageDefect::badOpeningBlock) opening[0] ^= 0x20;
  Bytes file = buildFirmwarePackageFile(softwareVersion, opening, image);
  // Each remaining case overwrites bytes at fixed offsets of the built file, after everything else
  // is in place.
  switch (defect) {
    case PackageDefect::none:
    case PackageDefect::badOpeningBlock:
      break;
    case PackageDefect::truncated:
      file.resize(kTruncatedLength);
      break;
    case PackageDefect::badMagic:
      // Sets bit 0x20 in each of the first four bytes.
      for (std::size_t i = 0; i < 4; ++i)
        file[i] = static_cast<std::uint8_t>(file[i] | 0x20);
      break;
    case PackageDefect::unsupportedFormat:
      file[4] = 3;
      break;
    case PackageDefect::badHeaderSize:
      file[5] = 48;
      break;
    case PackageDefect::productMismatch:
      file[25] = 2;
      break;
    case PackageDefect::unsupportedVersion:
      file[24] = 0xFF;
      break;
    case PackageDefect::targetMismatch:
      file[7] = 2;
      break;
    case PackageDefect::baseMismatch:
      writeLe32(file, 8, 0x08004000);
      break;
    case PackageDefect::zeroSize:
      writeLe32(file, 12, 0);
      // Both 32-bit little-endian fields at offsets 12 and 16 are cleared.
      writeLe32(file, 16, 0);
      break;
    case PackageDefect::lengthMismatch:
      // Written from the size of the complete file, so the stored total is exactly one byte too
      // many.
      writeLe32(file, 20, static_cast<std::uint32_t>(file.size() + 1));
      break;
    case PackageDefect::imageMismatch:
      // Flips the lowest bit of the file's final byte.
      file.back() ^= 0x01;
      break;
  }
  return file;
}

}  // namespace vantrel::sim
