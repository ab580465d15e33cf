/*
 * A host top-level window built on one window class for the whole process. The first create()
 * registers the class, and destroying the last Win32Window object unregisters it. create() passes
 * `this` through CreateWindowExW. The static window procedure stores it in the window's user data
 * on WM_NCCREATE and sends later messages to the virtual messageHandler. WM_DESTROY clears that
 * link and the handle before onDestroy runs, so a later destroy() finds no window and does
 * nothing.
 */
#include "windows/win32_window.h"

#include "windows/host_resources.h"
#include "windows/monitor_dpi.h"
#include "windows/title_bar_theme.h"

namespace vantrel::host {
namespace {

constexpr const wchar_t* kWindowClassName = L"VantrelHostWindow";

// Counts objects constructed and not yet destroyed, whether or not they have a window.
std::size_t liveWindows = 0;
bool windowClassRegistered = false;

// Once the last window object is gone (and with it its window, which the class must outlive).
void releaseClassWhenUnused() {
  if (liveWindows == 0 && windowClassRegistered)
    windowClassRegistered = !UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
}

}  // namespace

Win32Window::Win32Window() {
  ++liveWindows;
}

Win32Window::~Win32Window() {
  --liveWindows;
  // Runs after the subclass part is already destroyed, so the onDestroy reached from WM_DESTROY
  // here is the base version. MainWindow's destructor calls destroy() itself for that reason.
  destroy();
  releaseClassWhenUnused();
}

std::size_t Win32Window::liveCount() {
  return liveWindows;
}

bool Win32Window::classRegistered() {
  return windowClassRegistered;
}

bool Win32Window::create(const std::wstring& title, const WindowRect& logical) {
  // A second create() first destroys the existing window.
  destroy();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Registered once per process. If registration fails, the flag stays false and CreateWindowExW
  // below fails for the unknown class.
  if (!windowClassRegistered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconResource));
    windowClass.lpszClassName = kWindowClassName;
    windowClassRegistered = RegisterClassW(&windowClass) != 0;
  }
  const POINT origin{logical.x, logical.y};
  // The monitor is chosen by the logical origin, before any scaling.
  const WindowRect scaled =
      scaleToDpi(logical, monitorDpi(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST)));
  const HWND created =
      CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled.x, scaled.y,
                      scaled.width, scaled.height, nullptr, nullptr, instance, this);
  if (!created) return false;
  applyTheme();
  return onCreate();
}

void Win32Window::setChildContent(HWND content) {
  childContent_ = content;
  SetParent(content, window_);
  RECT client{};
  GetClientRect(window_, &client);
  // The client rectangle starts at 0,0, so the child covers the whole client area.
  MoveWindow(content, client.left, client.top, client.right - client.left,
             client.bottom - client.top, TRUE);
  SetFocus(content);
}

void Win32Window::destroy() {
  // The rest happens in the destroy message, as when the user closes the window.
  if (window_) DestroyWindow(window_);
}

void Win32Window::applyTheme() {
  // A failed read leaves the previous titleBarDark_ in place.
  if (const auto dark = applyTitleBarTheme(window_)) titleBarDark_ = dark;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
  // Messages sent before WM_NCCREATE find no object in the user data and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // The system only accepts this call while the non-client area is being created. Its result is
    // ignored, so the window works without frame scaling.
    enableNonClientDpiScaling(window);
    self->window_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return self->messageHandler(window, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // Unlinked first, so later messages go to DefWindowProcW and destroy() sees no handle.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      onDestroy();
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      // The system's suggested rectangle for the new DPI is applied as given.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      // Keeps the child filling the client area; until setChildContent runs there is nothing to
      // size.
      if (childContent_) {
        RECT client{};
        GetClientRect(window, &client);
        MoveWindow(childContent_, client.left, client.top, client.right - client.left,
                   client.bottom - client.top, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      // Activation passes the focus on to the child.
      if (childContent_) SetFocus(childContent_);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      // A colorization change is the cue to read the theme again.
      applyTheme();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace vantrel::host
