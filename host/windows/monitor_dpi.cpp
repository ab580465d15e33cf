/*
 * Reaches DPI functions by name at run time, so the program still loads where they are missing.
 * monitorDpi tries the per-monitor query first, then the screen's system DPI, then 96.
 * enableNonClientDpiScaling reports false when its function is missing.
 */
#include "windows/monitor_dpi.h"

namespace vantrel::host {
namespace {

// Finds `name` in the system library `library`, loading it while `use` runs.
template <typename Function, typename Use>
auto withSystemFunction(const wchar_t* library, const char* name, Use use) {
  // The library is freed only after `use` has run, since `function` points into it.
  const HMODULE module = LoadLibraryW(library);
  Function function =
      module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
             : nullptr;
  auto result = use(function);
  if (module) FreeLibrary(module);
  return result;
}

}  // namespace

unsigned monitorDpi(HMONITOR monitor) {
  // GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI = 0, &x, &y)
  using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  const unsigned perMonitor =
      withSystemFunction<GetDpiForMonitor>(L"Shcore.dll", "GetDpiForMonitor", [&](auto get) {
        UINT x = 0;
        UINT y = 0;
        // Here 0 marks failure: a missing function or a failing call both lead to the fallback
        // below.
        return get && get(monitor, 0, &x, &y) == S_OK ? x : 0u;
      });
  if (perMonitor != 0) return perMonitor;
  const HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // 96 is used when the device reports no positive value.
  return systemDpi > 0 ? static_cast<unsigned>(systemDpi) : 96u;
}

bool enableNonClientDpiScaling(HWND window) {
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  return withSystemFunction<EnableNonClientDpiScaling>(
      L"User32.dll", "EnableNonClientDpiScaling",
      [&](auto enable) { return enable && enable(window) != FALSE; });
}

}  // namespace vantrel::host
