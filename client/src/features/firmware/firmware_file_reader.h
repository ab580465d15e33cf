#pragma once

#include <cstdint>
#include <filesystem>

#include "features/firmware/firmware_file_picker.h"

namespace vantrel {

// Far above any image of this board (its application area is a few dozen KiB); a larger file is
// no package of it and is not read.
inline constexpr std::uintmax_t kMaxFirmwareFileSize = 16U * 1024U * 1024U;

// Reads a chosen package file whole; its name is the last part of the path. A folder, anything
// that is not a regular file (a device such as /dev/zero would never end) and a file larger than
// kMaxFirmwareFileSize raise FirmwareFileException before any of it is read; a path that cannot
// be read raises StateError with the system's reason.
FirmwareFileSelection readFirmwarePackageFile(const std::filesystem::path& path);

}  // namespace vantrel
