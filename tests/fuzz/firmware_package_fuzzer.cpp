// Any file may be picked as a firmware package: the parser must reject what it cannot send with
// its own error and nothing else, and only ever return packages whose sizes agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_package_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::ByteView file(data, size);
  try {
    const vantrel::ParsedFirmwarePackage package = vantrel::parseFirmwarePackage(file);
    const auto& header = package.header();
    const auto& payload = package.payload();
    if (payload.size() != 16 + std::uint64_t{header.imageSize()}) std::abort();
    if (size != payload.size() + 32) std::abort();
    if (std::memcmp(payload.data(), data + 32, payload.size()) != 0) std::abort();
    if (header.product() != 1 || header.softwareVersion() == 0xFF) std::abort();
  } catch (const vantrel::FirmwarePackageException&) {
    // A rejected file is an expected outcome.
  }
  return 0;
}
