/*
 * Turns a chosen path into a selection by checking its kind and size before opening it, so the
 * file type is rejected without reading. Size is then checked, and the read is capped at the
 * measured size.
 */
#include "features/firmware/firmware_file_reader.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "features/firmware/firmware_file_exception.h"
#include "shared/errors.h"

namespace vantrel {

FirmwareFileSelection readFirmwarePackageFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing path that is reported without an error code is given a not-found code here, so it
  // raises StateError like any other unreadable path.
  if (!error && !std::filesystem::exists(status)) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (error) throw StateError(error.message());
  if (std::filesystem::is_directory(status)) {
    throw FirmwareFileException(FirmwareFileErrorCode::isFolder);
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw FirmwareFileException(FirmwareFileErrorCode::notRegularFile);
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw StateError(error.message());
  if (size > kMaxFirmwareFileSize) throw FirmwareFileException(FirmwareFileErrorCode::tooLarge);

  std::ifstream file(path, std::ios::binary);
  // errno is read right after the failed open, before any other call can change it.
  if (!file) throw StateError(std::generic_category().message(errno));
  // At most the measured size is read, so a file that grows meanwhile cannot outgrow the limit
  // (its cut-off content then fails the package checks).
  Bytes bytes(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) throw StateError(std::generic_category().message(errno));
  // gcount shrinks the buffer when the file got shorter after it was measured, so no zero padding
  // reaches the package checks.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  const std::u8string name = path.filename().u8string();
  // The UTF-8 bytes of the name are copied unchanged into a std::string.
  return FirmwareFileSelection{std::string(name.begin(), name.end()), std::move(bytes)};
}

}  // namespace vantrel
