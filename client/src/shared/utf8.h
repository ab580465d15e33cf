#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/bytes.h"

namespace vantrel {

// True when `bytes` are well-formed UTF-8: no overlong forms, no surrogates, nothing beyond
// U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(ByteView bytes);

// UTF-16 text as UTF-8; none when it holds an unpaired surrogate.
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

}  // namespace vantrel
