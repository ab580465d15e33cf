#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "shared/bytes.h"

struct sp_port;

namespace vantrel {

// Longest description scanned for its terminating zero; a longer one counts as missing.
inline constexpr std::size_t kMaxPortDescriptionBytes = 4096;

// The port's description as the system keeps it, decoded to UTF-8; none when the library has
// none or it cannot be decoded. Never fails.
std::optional<std::string> readWindowsPortDescription(sp_port* port);

// The bytes before the terminating zero of `text`, looking at no more than the first
// kMaxPortDescriptionBytes bytes; none when there is no zero among them (or `text` is null).
std::optional<Bytes> terminatedPortDescription(const char* text);

// Decodes a description from the system's code page: the active ANSI code page on Windows, UTF-8
// elsewhere. Empty bytes give the empty text; undecodable bytes give none.
std::optional<std::string> decodeWindowsCodePage(ByteView bytes);

}  // namespace vantrel
