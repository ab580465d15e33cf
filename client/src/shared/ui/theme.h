#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace vantrel::theme {

// The colour roles of the application's light theme. Pages and components take every colour from
// here, never from literals of their own.
struct ColorScheme {
  QColor primary{0x25, 0x63, 0xEB};
  QColor onPrimary{0xFF, 0xFF, 0xFF};
  QColor primaryContainer{0xDC, 0xE6, 0xFF};
  QColor onPrimaryContainer{0x0A, 0x2A, 0x6B};
  QColor secondary{0x0F, 0x76, 0x6E};
  QColor secondaryContainer{0xCD, 0xED, 0xE8};
  QColor onSecondaryContainer{0x05, 0x3D, 0x38};
  QColor tertiary{0xB4, 0x53, 0x09};
  QColor tertiaryContainer{0xFF, 0xDD, 0xB8};
  QColor onTertiaryContainer{0x4A, 0x23, 0x00};
  QColor error{0xBA, 0x1A, 0x1A};
  QColor errorContainer{0xFF, 0xDA, 0xD6};
  QColor onErrorContainer{0x41, 0x00, 0x02};
  QColor surface{0xF8, 0xFA, 0xFC};
  QColor surfaceContainerHighest{0xE3, 0xE7, 0xEE};
  QColor onSurface{0x1A, 0x1C, 0x20};
  QColor onSurfaceVariant{0x44, 0x47, 0x4F};
  QColor outline{0x74, 0x77, 0x7F};
  QColor outlineVariant{0xC4, 0xC6, 0xD0};
  QColor windowBackground{0xF3, 0xF6, 0xFA};
  // Text and icons of controls that cannot be used right now.
  QColor disabled{0x1A, 0x1C, 0x20, 0x61};
};

const ColorScheme& colors();

// The colour with its alpha set to `opacity` (0..1).
QColor withOpacity(const QColor& color, double opacity);
// "#AARRGGBB" style sheet notation, alpha included.
QString css(const QColor& color);

// Shapes.
inline constexpr int kCardRadius = 16;
inline constexpr int kTileRadius = 12;

// Spacing, in steps of 4.
inline constexpr int kSpaceXs = 4;
inline constexpr int kSpaceS = 8;
inline constexpr int kSpaceM = 12;
inline constexpr int kSpaceL = 16;
inline constexpr int kSpaceXl = 24;

// Type scale, in pixels.
inline constexpr int kPageTitleSize = 24;
inline constexpr int kCardTitleSize = 16;
inline constexpr int kBodySize = 14;
inline constexpr int kLabelSize = 12;
inline constexpr int kValueSize = 22;

// Colour changes of status components animate over this many milliseconds.
inline constexpr int kColorAnimationMs = 200;

enum class TextRole { pageTitle, cardTitle, body, label, value };
// A text font: the shipped Latin face, then the CJK faces of the current locale.
QFont font(TextRole role);

// Loads the shipped fonts (once) and makes the CJK faces those that suit the locale code ("zh_CN",
// "zh_TW", "en", "ja"), so Han characters take the right forms: in every text font made from
// now on, in the application font, and in the fonts that widgets already hold.
void useFontsFor(const QString& localeCode);

// Palette, application font and style sheet for the whole application.
void apply(QApplication& application);

}  // namespace vantrel::theme
