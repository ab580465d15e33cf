// The host's native window under the system's window manager. scripts/test windows runs these
// under wine on a monitor at 144 DPI and says so in VANTREL_TEST_MONITOR_DPI.

#include "windows/win32_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/window_placement.h"
#include "windows/host_resources.h"
#include "windows/monitor_dpi.h"
#include "windows/title_bar_theme.h"

namespace vantrel::host {
namespace {

// Sets the user's "AppsUseLightTheme" value (none deletes it) and puts the old one back.
class ThemeValue {
 public:
  // Tests Win32Window, the host's top-level window, through real window messages. The tests cover
  // creation with a DPI-scaled outer size, title and icon; a creation hook that can refuse; child
  // content that fills the client area; WM_DPICHANGED; the title-bar theme read from the user's
  // AppsUseLightTheme value; and closing, with an optional quit and release of the window class.
  // ThemeValue saves the registry value when it is constructed and restores it when it is
  // destroyed, so a test must create it before calling set. RecordingWindow counts its create and
  // destroy hooks and can refuse creation. SendMessageW delivers each message synchronously, and
  // pumpUntilQuit drains the queue to find out whether a quit was posted.
  ThemeValue() : saved_(appsUseLightTheme()) {}
  ~ThemeValue() { set(saved_); }

  // A value is written as a REG_DWORD; nullopt deletes the value, which gives the tests their case
  // of no readable theme.
  static void set(std::optional<DWORD> value) {
    if (value) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, REG_DWORD,
                      &*value, sizeof(*value));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue);
    }
  }

 private:
  std::optional<DWORD> saved_;
};

class RecordingWindow : public Win32Window {
 public:
  // onCreate returns this, and false makes create return false.
  bool createAccepted = true;
  int created = 0;
  int destroyed = 0;

 protected:
  bool onCreate() override {
    ++created;
    return createAccepted;
  }
  void onDestroy() override { ++destroyed; }
};

RECT outerRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT clientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

HWND makeContent() {
  // The control starts as a child of the desktop, so its parent only becomes the window if
  // setChildContent re-parents it.
  return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, GetDesktopWindow(),
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Runs the messages waiting for this thread; true when one of them was the quit message.
std::optional<WPARAM> pumpUntilQuit() {
  MSG message;
  // PeekMessageW does not wait, so the loop ends once the queue is empty and then reports nullopt.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message's wParam is the exit code given when the quit was posted.
    if (message.message == WM_QUIT) return message.wParam;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return std::nullopt;
}

TEST(Win32WindowTest, CreatedHiddenWithTitleIconAndTheOuterRectangleScaledToTheMonitorDpi) {
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  const HWND handle = window.handle();
  ASSERT_NE(handle, nullptr);
  // The DPI of the monitor that holds the window; when the environment names a DPI, it must match.
  const unsigned dpi = monitorDpi(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST));
  if (const char* expected = std::getenv("VANTREL_TEST_MONITOR_DPI")) {
    ASSERT_EQ(dpi, static_cast<unsigned>(std::atoi(expected)));
  }
  const RECT outer = outerRect(handle);
  const WindowRect expected = scaleToDpi(kInitialWindowRect, dpi);  // (15, 15) 1920 x 1080 at 144
  // The outer rectangle, frame included, is what must equal the scaled rectangle, not the client
  // area.
  EXPECT_EQ(outer.left, expected.x);
  EXPECT_EQ(outer.top, expected.y);
  EXPECT_EQ(outer.right - outer.left, expected.width);
  EXPECT_EQ(outer.bottom - outer.top, expected.height);
  EXPECT_FALSE(IsWindowVisible(handle));
  wchar_t title[32] = {};
  GetWindowTextW(handle, title, 32);
  EXPECT_STREQ(title, L"Vantrel");
  const auto style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
  // No extended style of our own (the system adds the edge of an overlapped window).
  const auto extended = static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE));
  // Masking off WS_EX_WINDOWEDGE leaves zero only if no other extended bit is set.
  EXPECT_EQ(extended & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), 0u);
  EXPECT_NE(GetClassLongPtrW(handle, GCLP_HICON), 0u);  // icon 101
  EXPECT_EQ(window.created, 1);
}

TEST(Win32WindowTest, ARefusingCreationHookFailsTheCreation) {
  RecordingWindow window;
  window.createAccepted = false;
  EXPECT_FALSE(window.create(L"Vantrel", kInitialWindowRect));
}

TEST(Win32WindowTest, ContentFillsTheClientAreaAndFollowsItsSize) {
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  const HWND content = makeContent();
  // setChildContent must re-parent the control from the desktop into this window.
  window.setChildContent(content);
  EXPECT_EQ(GetParent(content), window.handle());
  auto expectFilled = [&] {
    const RECT client = clientRect(window.handle());
    const RECT child = clientRect(content);
    // Client rectangles start at 0,0, so matching right and bottom edges mean the child and the
    // client area are the same size.
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);
  };
  expectFilled();
  // Resizing the outer rectangle to 900 × 700 must resize the child again through the window's own
  // size handling.
  SetWindowPos(window.handle(), nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
  expectFilled();
}

TEST(Win32WindowTest, ADpiChangeMovesTheWindowToTheSuggestedRectangle) {
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  RECT suggested{40, 50, 40 + 1600, 50 + 900};
  // wParam carries the new DPI, 120, in both words, and lParam points to the suggested outer
  // rectangle, which the window must take exactly: 40 + 1600 = 1640 and 50 + 900 = 950.
  EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                         reinterpret_cast<LPARAM>(&suggested)),
            0);
  const RECT outer = outerRect(window.handle());
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right, 1640);
  EXPECT_EQ(outer.bottom, 950);
}

TEST(Win32WindowTest, TitleBarFollowsTheUsersThemeAtStartAndOnEachColourisationChange) {
  // The restorer is made before any set, so its destructor puts the user's value back even when an
  // ASSERT ends the test early.
  const ThemeValue restore;
  ThemeValue::set(0);  // dark applications
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  EXPECT_EQ(window.titleBarDark(), true);

  ThemeValue::set(1);
  // The colourisation message makes the window read the registry value again.
  SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(window.titleBarDark(), false);

  ThemeValue::set(0);
  SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(window.titleBarDark(), true);

  // An unreadable value changes nothing.
  ThemeValue::set(std::nullopt);
  // With no value present, applying the theme reports nullopt, and the next change message leaves
  // the last state, dark, in place.
  EXPECT_EQ(applyTitleBarTheme(window.handle()), std::nullopt);
  SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(window.titleBarDark(), true);
}

TEST(Win32WindowTest, WithoutAReadableThemeTheTitleBarIsLeftAlone) {
  const ThemeValue restore;
  ThemeValue::set(std::nullopt);
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  // nullopt means no theme was ever applied, which is different from false, the light theme.
  EXPECT_EQ(window.titleBarDark(), std::nullopt);
}

TEST(Win32WindowTest, ClosingEndsTheLoopWithCode0AndTheLastWindowReleasesTheClass) {
  {
    RecordingWindow window;
    ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
    window.setQuitOnClose(true);
    EXPECT_TRUE(Win32Window::classRegistered());
    EXPECT_EQ(Win32Window::liveCount(), 1u);
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    // Closing destroys the window during the send: the handle is already cleared and onDestroy has
    // run exactly once.
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_EQ(window.destroyed, 1);
    // Quit-on-close queues a quit with code 0, and the pump finds it.
    EXPECT_EQ(pumpUntilQuit(), std::optional<WPARAM>(0));
    // The class stays while the window object lives.
    EXPECT_TRUE(Win32Window::classRegistered());
  }
  // Leaving the scope destroys the last window object, which brings the live count to zero and
  // unregisters the class.
  EXPECT_EQ(Win32Window::liveCount(), 0u);
  EXPECT_FALSE(Win32Window::classRegistered());
}

TEST(Win32WindowTest, WithoutQuitOnCloseClosingLeavesTheLoopRunning) {
  RecordingWindow window;
  ASSERT_TRUE(window.create(L"Vantrel", kInitialWindowRect));
  SendMessageW(window.handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window.handle(), nullptr);
  // Without quit-on-close no quit is queued, so the pump empties the queue and returns nullopt.
  EXPECT_EQ(pumpUntilQuit(), std::nullopt);
}

}  // namespace
}  // namespace vantrel::host
