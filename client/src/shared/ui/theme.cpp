#include "shared/ui/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QStringList>
#include <QWidget>

namespace vantrel::theme {

namespace {

const char* const kShippedFonts[] = {
    ":/assets/fonts/Inter-Regular.otf",   ":/assets/fonts/Inter-Medium.otf",
    ":/assets/fonts/Inter-SemiBold.otf",  ":/assets/fonts/Inter-Bold.otf",
    ":/assets/fonts/Inter-ExtraBold.otf", ":/assets/fonts/MaterialIcons-Regular.ttf",
};

// The fonts are stored uncompressed in the library: the font database reads them in place
// rather than from a copy of each file. The system's fonts are listed first: listed after the
// shipped ones, an installed font of the same family (the icon font as a compressed web font, say)
// would take their place.
void loadShippedFonts() {
  static const bool loaded = [] {
    (void)QFontDatabase::families();
    for (const char* path : kShippedFonts) {
      const QResource font(QString::fromLatin1(path));
      if (font.compressionAlgorithm() == QResource::NoCompression) {
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(font.data()), static_cast<qsizetype>(font.size())));
      } else {
        QFontDatabase::addApplicationFont(font.fileName());
      }
    }
    return true;
  }();
  (void)loaded;
}

// The faces of every text font: the shipped Latin face first, then the CJK faces of the locale
// (Han characters differ between the Chinese standards and Japanese; the Windows faces stand
// behind the Noto ones).
struct TextFaces {
  QStringList families;
  // Qt keeps the fallback faces it found first for a primary family, style and style hint, and
  // ignores a later font's own list: each list of CJK faces comes with a style hint of its own.
  // The hint only matters for characters that none of the faces has.
  QFont::StyleHint styleHint;

  friend bool operator==(const TextFaces&, const TextFaces&) = default;
};

TextFaces textFacesFor(const QString& localeCode) {
  const QString latin = QStringLiteral("Inter");
  if (localeCode == QLatin1String("zh_TW")) {
    return {{latin, "Noto Sans CJK TC", "Microsoft JhengHei UI", "Noto Sans CJK SC"},
            QFont::SansSerif};
  }
  if (localeCode == QLatin1String("ja")) {
    return {{latin, "Noto Sans CJK JP", "Yu Gothic UI", "Noto Sans CJK SC"}, QFont::System};
  }
  return {{latin, "Noto Sans CJK SC", "Microsoft YaHei UI", "Noto Sans CJK JP"}, QFont::AnyStyle};
}

TextFaces& currentTextFaces() {
  static TextFaces faces = textFacesFor(QStringLiteral("zh_CN"));
  return faces;
}

bool hasFaces(const QFont& font, const TextFaces& faces) {
  return font.families() == faces.families && font.styleHint() == faces.styleHint;
}

QFont withFaces(QFont font, const TextFaces& faces) {
  font.setFamilies(faces.families);
  font.setStyleHint(faces.styleHint);
  return font;
}

QString buttonRules() {
  const ColorScheme& c = colors();
  const QString disabledBackground = css(withOpacity(c.onSurface, 0.12));
  const QString disabledText = css(c.disabled);
  return QStringLiteral(R"(
QPushButton[kind] { border-radius: 20px; min-height: 40px; padding: 0; border: none; }
QPushButton[kind="filled"] { background: %1; }
QPushButton[kind="filled"] > QWidget > QLabel { color: %2; }
QPushButton[kind="filled"]:hover { background: %3; }
QPushButton[kind="tonal"] { background: %4; }
QPushButton[kind="tonal"] > QWidget > QLabel { color: %5; }
QPushButton[kind="tonal"]:hover { background: %6; }
QPushButton[kind="outlined"] { background: transparent; border: 1px solid %7; }
QPushButton[kind="outlined"] > QWidget > QLabel { color: %1; }
QPushButton[kind="outlined"]:hover { background: %8; }
QPushButton[kind="text"] { background: transparent; }
QPushButton[kind="text"] > QWidget > QLabel { color: %1; }
QPushButton[kind="text"]:hover { background: %8; }
QPushButton[kind]:disabled { background: %9; border-color: %9; }
QPushButton[kind="text"]:disabled { background: transparent; }
QPushButton[kind] > QWidget > QLabel:disabled, QPushButton[kind] > QLabel:disabled { color: %10; }
QPushButton[kind]:focus { outline: none; }
QPushButton[kind="icon"] { background: transparent; border: 1px solid %7; padding: 0;
                           min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px; }
QPushButton[kind="icon"] > QLabel { color: %11; }
QPushButton[kind="icon"]:hover { background: %8; }
QPushButton[kind="icon"]::menu-indicator { image: none; width: 0px; }
)")
      .arg(css(c.primary), css(c.onPrimary), css(c.primary.darker(112)), css(c.secondaryContainer),
           css(c.onSecondaryContainer), css(c.secondaryContainer.darker(106)), css(c.outline),
           css(withOpacity(c.primary, 0.08)), disabledBackground, disabledText,
           css(c.onSurfaceVariant));
}

QString surfaceRules() {
  const ColorScheme& c = colors();
  return QStringLiteral(R"(
QWidget#app-shell, QWidget#app-page-area { background: %1; }
QFrame[card="true"] { background: %2; border: 1px solid %3; border-radius: 16px; }
QFrame[card="true"] QLabel { background: transparent; border: none; }
QDialog { background: %2; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QToolTip { color: %2; background: %4; border: none; padding: 4px 8px; border-radius: 4px; }
*[role="subtitle"], *[role="description"] { color: %5; }
*[role="error"] { color: %6; }
QMenu { background: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 0; }
QProgressBar { background: %7; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: %8; border-radius: 2px; }
QListWidget { background: %2; border: 1px solid %3; border-radius: 12px; padding: 4px; outline: none; }
QListWidget::item { padding: 10px 12px; border-radius: 8px; color: %9; }
QListWidget::item:hover, QListWidget::item:selected { background: %10; color: %11; }
)")
      .arg(css(c.windowBackground), css(c.surface), css(c.outlineVariant), css(c.onSurface),
           css(c.onSurfaceVariant), css(c.error), css(c.primaryContainer), css(c.primary),
           css(c.onSurface))
      .arg(css(c.primaryContainer), css(c.onPrimaryContainer));
}

}  // namespace

const ColorScheme& colors() {
  static const ColorScheme scheme;
  return scheme;
}

QColor withOpacity(const QColor& color, double opacity) {
  QColor result = color;
  result.setAlphaF(static_cast<float>(opacity));
  return result;
}

QString css(const QColor& color) {
  return color.name(QColor::HexArgb);
}

QFont font(TextRole role) {
  QFont f = withFaces(QFont(), currentTextFaces());
  switch (role) {
    case TextRole::pageTitle:
      f.setPixelSize(kPageTitleSize);
      f.setWeight(QFont::ExtraBold);
      break;
    case TextRole::cardTitle:
      f.setPixelSize(kCardTitleSize);
      f.setWeight(QFont::DemiBold);
      break;
    case TextRole::body:
      f.setPixelSize(kBodySize);
      break;
    case TextRole::label:
      f.setPixelSize(kLabelSize);
      f.setWeight(QFont::Medium);
      break;
    case TextRole::value:
      f.setPixelSize(kValueSize);
      f.setWeight(QFont::Bold);
      break;
  }
  return f;
}

void useFontsFor(const QString& localeCode) {
  loadShippedFonts();
  const TextFaces previous = currentTextFaces();
  currentTextFaces() = textFacesFor(localeCode);
  if (previous == currentTextFaces() ||
      !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    return;
  }
  // Fonts already made keep their faces: the application's and the widgets' own text fonts get the
  // new ones; other fonts (the icon font) keep theirs.
  if (hasFaces(QApplication::font(), previous)) {
    QApplication::setFont(withFaces(QApplication::font(), currentTextFaces()));
  }
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->testAttribute(Qt::WA_SetFont) && hasFaces(widget->font(), previous)) {
      widget->setFont(withFaces(widget->font(), currentTextFaces()));
    }
  }
}

void apply(QApplication& application) {
  useFontsFor(QStringLiteral("zh_CN"));
  const ColorScheme& c = colors();
  QPalette palette = application.palette();
  palette.setColor(QPalette::Window, c.windowBackground);
  palette.setColor(QPalette::WindowText, c.onSurface);
  palette.setColor(QPalette::Base, c.surface);
  palette.setColor(QPalette::AlternateBase, c.surfaceContainerHighest);
  palette.setColor(QPalette::Text, c.onSurface);
  palette.setColor(QPalette::Button, c.surface);
  palette.setColor(QPalette::ButtonText, c.onSurface);
  palette.setColor(QPalette::Highlight, c.primary);
  palette.setColor(QPalette::HighlightedText, c.onPrimary);
  palette.setColor(QPalette::ToolTipBase, c.onSurface);
  palette.setColor(QPalette::ToolTipText, c.surface);
  palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, c.disabled);
  palette.setColor(QPalette::Disabled, QPalette::Text, c.disabled);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.disabled);
  application.setPalette(palette);
  application.setFont(font(TextRole::body));
  application.setStyleSheet(surfaceRules() + buttonRules());
}

}  // namespace vantrel::theme
