#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "core/window_placement.h"

namespace vantrel::host {

// A top-level window of the host: the frame, title, icon 101, placement by the monitor's DPI,
// the title-bar theme and one child window as its content, which fills the client area and
// takes the keyboard focus. Subclasses add their own message handling and creation steps.
class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window, hidden, with `logical` scaled to the DPI of the monitor nearest to its
  // origin; false when the system or the creation hook refuses.
  bool create(const std::wstring& title, const WindowRect& logical);
  // Makes `content` the child that fills the client area.
  void setChildContent(HWND content);
  // Closing the window then ends the message loop (a quit message with code 0).
  void setQuitOnClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }
  // Destroys the window, as closing it does.
  void destroy();

  HWND handle() const { return window_; }
  HWND childContent() const { return childContent_; }
  // What the title bar was last set to: dark or light; none while the theme could not be read.
  std::optional<bool> titleBarDark() const { return titleBarDark_; }

  // Live window objects of the process, and whether the window class is registered now.
  static std::size_t liveCount();
  static bool classRegistered();

 protected:
  virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  // Runs once the window exists; false makes creation fail.
  virtual bool onCreate() { return true; }
  // Runs when the window is destroyed (closed, or by destroy()).
  virtual void onDestroy() {}

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                          LPARAM lparam) noexcept;
  void applyTheme();

  HWND window_ = nullptr;
  HWND childContent_ = nullptr;
  bool quitOnClose_ = false;
  std::optional<bool> titleBarDark_;
};

}  // namespace vantrel::host
