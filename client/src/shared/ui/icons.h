#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vantrel {

// Every icon of the application: code points of the shipped Material Icons font.
enum class AppIcon : char16_t {
  dashboard = 0xe871,
  terminal = 0xeb8e,
  monitorHeart = 0xeaa2,
  tune = 0xe429,
  science = 0xea4b,
  info = 0xe88e,
  download = 0xf090,
  factCheck = 0xf0c5,
  usb = 0xe1e0,
  usbOff = 0xe4fa,
  memory = 0xe322,
  developerBoard = 0xe30d,
  restart = 0xf053,
  systemUpdate = 0xe62a,
  refresh = 0xe5d5,
  error = 0xe000,
  language = 0xe894,
  check = 0xe5ca,
  lock = 0xe897,
  schedule = 0xe8b5,
  sensors = 0xe51e,
  speed = 0xe9e4,
  clearAll = 0xe0b8,
  send = 0xe163,
  business = 0xe0af,
  globe = 0xe80b,
  code = 0xe86f,
  openInNew = 0xe89e,
  cloudOff = 0xe2c1,
  playArrow = 0xe037,
  pause = 0xe034,
  threeDRotation = 0xe84d,
  cropFree = 0xe3c2,
  fileUpload = 0xe2c6,
  exitToApp = 0xe879,
  checkCircle = 0xe86c,
  arrowBack = 0xe5c4,
  description = 0xe873,
  close = 0xe5cd,
  arrowDropDown = 0xe5c5,
};

// How an icon is drawn: filled as the font draws it, or outlined (its glyph's contour only), as
// the navigation rail shows the destinations that are not selected.
enum class IconStyle { filled, outlined };

struct StyledIcon {
  AppIcon glyph;
  IconStyle style;

  friend bool operator==(const StyledIcon&, const StyledIcon&) = default;
};

// The icon font at the given pixel size.
QFont iconFont(int pixelSize);
// The one-character text that draws the icon in the icon font.
QString iconGlyph(AppIcon icon);
// The icon drawn in one colour, for actions and item views.
QIcon renderIcon(AppIcon icon, const QColor& color, int pixelSize);
// The icon in its style, one colour, in a square of `pixelSize` logical pixels at the given
// device pixel ratio.
QPixmap renderStyledIcon(StyledIcon icon, const QColor& color, int pixelSize,
                         qreal devicePixelRatio);

}  // namespace vantrel
