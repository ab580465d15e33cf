/*
 * Reads the user's light-or-dark apps setting from the registry and sets the window's immersive
 * dark-mode attribute to match.
 */
#include "windows/title_bar_theme.h"

#include <dwmapi.h>

namespace vantrel::host {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, under this number since Windows 10 20H1.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

}  // namespace

std::optional<DWORD> appsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  // RRF_RT_REG_DWORD makes a value of any other type fail, which reads as none.
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> applyTitleBarTheme(HWND window) {
  const std::optional<DWORD> light = appsUseLightTheme();
  if (!light) return std::nullopt;
  // Only 0 means dark; any other value, not just 1, gives a light bar.
  const BOOL dark = *light == 0 ? TRUE : FALSE;
  DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
  return dark == TRUE;
}

}  // namespace vantrel::host
