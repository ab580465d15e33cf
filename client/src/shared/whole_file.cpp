/*
 * Writes a whole file through stdio and turns a failed open, write, flush or close into a
 * runtime_error with the strerror text.
 */
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vantrel {
namespace {

std::runtime_error writeFailure() {
  return std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

void writeWholeFile(const std::string& path, std::string_view contents) {
  // Cleared so an earlier errno is not reported; when nothing sets it, EIO is used.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw writeFailure();
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  const bool flushed = std::fflush(file) == 0;
  // Closing happens even after a failed write, so the handle is released before throwing.
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) throw writeFailure();
}

}  // namespace vantrel
