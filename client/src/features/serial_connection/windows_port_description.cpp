#include "features/serial_connection/windows_port_description.h"

#include <libserialport.h>

#include <cstdint>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vantrel {
namespace {

#ifdef _WIN32
// The description function is looked up in the loaded library on every read, so a library
// without it leaves the ports nameless instead of failing to load.
const char* describePort(sp_port* port) {
  HMODULE library = GetModuleHandleW(L"serialport.dll");
  if (!library) library = LoadLibraryW(L"serialport.dll");
  if (!library) return nullptr;
  using Describe = char* (*)(const sp_port*);
  auto describe = reinterpret_cast<Describe>(GetProcAddress(library, "sp_get_port_description"));
  return describe ? describe(port) : nullptr;
}

std::optional<std::string> toUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                          nullptr, nullptr) != size) {
    return std::nullopt;
  }
  return utf8;
}
#else
const char* describePort(sp_port* port) {
  return sp_get_port_description(port);
}

// Length of the well-formed UTF-8 sequence at `at`, 0 when it is not one (overlong forms,
// surrogates and code points beyond U+10FFFF included).
std::size_t utf8SequenceLength(ByteView bytes, std::size_t at) {
  const std::uint8_t lead = bytes[at];
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t codePoint;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[at + i] & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (bytes[at + i] & 0x3F);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}
#endif

}  // namespace

std::optional<Bytes> terminatedPortDescription(const char* text) {
  if (!text) return std::nullopt;
  // Byte by byte: the text may be a short heap string, so nothing past its zero is read.
  for (std::size_t i = 0; i < kMaxPortDescriptionBytes; ++i) {
    if (text[i] == '\0') return Bytes(text, text + i);
  }
  return std::nullopt;
}

std::optional<std::string> decodeWindowsCodePage(ByteView bytes) {
  if (bytes.empty()) return std::string();
#ifdef _WIN32
  const std::vector<char> input(bytes.begin(), bytes.end());
  const int inputSize = static_cast<int>(input.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, input.data(), inputSize, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, input.data(), inputSize, wide.data(), needed) != needed) {
    return std::nullopt;
  }
  return toUtf8(wide);
#else
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8SequenceLength(bytes, at);
    if (length == 0) return std::nullopt;
    at += length;
  }
  return std::string(bytes.begin(), bytes.end());
#endif
}

std::optional<std::string> readWindowsPortDescription(sp_port* port) {
  try {
    const std::optional<Bytes> raw = terminatedPortDescription(describePort(port));
    if (!raw) return std::nullopt;
    return decodeWindowsCodePage(*raw);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vantrel
