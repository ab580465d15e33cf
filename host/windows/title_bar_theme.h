#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <optional>

namespace vantrel::host {

// Where the user's choice of light or dark applications lives, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* kAppsUseLightThemeValue = L"AppsUseLightTheme";

// The user's "AppsUseLightTheme" value; none when it cannot be read as a 32-bit number.
std::optional<DWORD> appsUseLightTheme();

// Sets the title bar of `window` dark when the user's applications are dark (the value is 0) and
// light otherwise; returns whether it is now dark, or none (and changes nothing) when the value
// cannot be read.
std::optional<bool> applyTitleBarTheme(HWND window);

}  // namespace vantrel::host
