#include "features/serial_connection/windows_port_description.h"

#include <libserialport.h>

#include <cstdint>
#include <vector>

#include "shared/utf8.h"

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
  auto describe = reinterpret_cast<Describe>(
      reinterpret_cast<void*>(GetProcAddress(library, "sp_get_port_description")));
  return describe ? describe(port) : nullptr;
}

#else
const char* describePort(sp_port* port) {
  return sp_get_port_description(port);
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
  // wchar_t is UTF-16 on Windows.
  return utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
#else
  if (!isWellFormedUtf8(bytes)) return std::nullopt;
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
