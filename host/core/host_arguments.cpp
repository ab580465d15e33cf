/*
 * Converts command-line arguments to UTF-8 from narrow bytes or from UTF-16. Index 0, the program
 * path, is skipped, and each malformed argument becomes an empty string so the others keep their
 * positions.
 */
#include "core/host_arguments.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "shared/utf8.h"

namespace vantrel::host {

std::vector<std::string> applicationArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(argv[i]);
    const ByteView text(bytes, std::strlen(argv[i]));
    arguments.emplace_back(isWellFormedUtf8(text) ? std::string(argv[i]) : std::string());
  }
  return arguments;
}

std::vector<std::string> applicationArguments(const std::vector<std::u16string>& commandLine) {
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < commandLine.size(); ++i)
    arguments.push_back(utf16ToUtf8(commandLine[i]).value_or(std::string()));
  return arguments;
}

}  // namespace vantrel::host
