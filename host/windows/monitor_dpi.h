#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vantrel::host {

// The effective DPI of `monitor`; the system's DPI where the per-monitor query is missing
// (systems before Windows 8.1).
unsigned monitorDpi(HMONITOR monitor);

// Lets the system scale the frame of `window` with its DPI. Looked up by name, as systems
// before Windows 10 (1607) lack it; false when it is missing or refuses.
bool enableNonClientDpiScaling(HWND window);

}  // namespace vantrel::host
