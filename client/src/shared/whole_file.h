#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Writes `contents` to `path`, replacing the file. Throws std::runtime_error with the system's
// reason ("No space left on device") when the file cannot be written whole.
void writeWholeFile(const std::string& path, std::string_view contents);

}  // namespace vantrel
