/*
 * Splits a wide command line with CommandLineToArgvW and copies each piece as UTF-16. The list
 * goes to applicationArguments; a failed split gives no arguments.
 */
#include "windows/command_line.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>

#include "core/host_arguments.h"

namespace vantrel::host {

std::vector<std::string> commandLineArguments(const wchar_t* commandLine) {
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(commandLine, &count);
  if (!split) return {};
  std::vector<std::u16string> wide;
  for (int i = 0; i < count; ++i) {
    // wchar_t is UTF-16 on Windows.
    wide.emplace_back(reinterpret_cast<const char16_t*>(split[i]));
  }
  // Freed only after copying, since the u16strings now hold the text.
  LocalFree(split);
  return applicationArguments(wide);
}

}  // namespace vantrel::host
