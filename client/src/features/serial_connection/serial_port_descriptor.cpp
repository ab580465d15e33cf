#include "features/serial_connection/serial_port_descriptor.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vantrel {
namespace {

// The UTF-8 forms of the white space code points beyond ASCII (NEL, NBSP, the Unicode spaces,
// line and paragraph separators, the ideographic space and the byte order mark).
constexpr std::array<std::string_view, 20> kWideWhiteSpace = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF"};

bool isAsciiWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white space that `text` starts (or ends) with at its front (back); 0 for none.
std::size_t leadingWhiteSpace(std::string_view text) {
  if (!text.empty() && isAsciiWhiteSpace(text.front())) return 1;
  for (std::string_view space : kWideWhiteSpace) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailingWhiteSpace(std::string_view text) {
  if (!text.empty() && isAsciiWhiteSpace(text.back())) return 1;
  for (std::string_view space : kWideWhiteSpace) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
  while (std::size_t n = leadingWhiteSpace(text))
    text.remove_prefix(n);
  while (std::size_t n = trailingWhiteSpace(text))
    text.remove_suffix(n);
  return text;
}

std::string SerialPortDescriptor::displayName() const {
  const std::string_view trimmed = description ? trimWhiteSpace(*description) : std::string_view{};
  if (trimmed.empty()) return name;
  return name + " - " + std::string(trimmed);
}

}  // namespace vantrel
