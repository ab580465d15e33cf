#pragma once

namespace vantrel::host {

inline constexpr const char* kWindowTitle = "Vantrel";

// The dots per inch at which a logical pixel is one physical pixel.
inline constexpr unsigned kBaseDpi = 96;

// A window's outer rectangle (frame included), in pixels.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Where the window first opens, in logical pixels.
inline constexpr WindowRect kInitialWindowRect{10, 10, 1280, 720};

// `logical` in the physical pixels of a monitor at `dpi`: every coordinate times dpi / 96,
// truncated toward zero.
WindowRect scaleToDpi(const WindowRect& logical, unsigned dpi);

}  // namespace vantrel::host
