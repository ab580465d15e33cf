/*
 * Renders glyphs of the icon font as images. renderIcon builds a QIcon holding pixmaps at scales 1
 * and 2. renderStyledIcon builds one pixmap at a given device pixel ratio, filling the glyph's
 * outline path or stroking only its contour.
 */
#include "shared/ui/icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantrel {

QFont iconFont(int pixelSize) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(pixelSize);
  // Without merging, a code point the icon font lacks is not drawn from another font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QString iconGlyph(AppIcon icon) {
  // The enum's value is the code point itself.
  return QString(QChar(static_cast<char16_t>(icon)));
}

QIcon renderIcon(AppIcon icon, const QColor& color, int pixelSize) {
  QIcon result;
  for (const int scale : {1, 2}) {
    QPixmap pixmap(pixelSize * scale, pixelSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(iconFont(pixelSize * scale));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, iconGlyph(icon));
    painter.end();
    // Setting the ratio after drawing makes the 2x pixmap count as the same logical size, so the
    // QIcon can pick one per screen.
    pixmap.setDevicePixelRatio(scale);
    result.addPixmap(pixmap);
  }
  return result;
}

QPixmap renderStyledIcon(StyledIcon icon, const QColor& color, int pixelSize,
                         qreal devicePixelRatio) {
  // The square in device pixels: for example, 24 at a ratio of 1.5 gives 36.
  const int side = qRound(pixelSize * devicePixelRatio);
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  const QFont font = iconFont(side);
  const QFontMetricsF metrics(font);
  const QString glyph = iconGlyph(icon.glyph);
  // The glyph's line box centred in the square, as a label draws it.
  QPainterPath path;
  // x centres the glyph's advance. y puts the baseline one ascent below the top of the line box
  // centred vertically.
  path.addText((side - metrics.horizontalAdvance(glyph)) / 2,
               (side - metrics.height()) / 2 + metrics.ascent(), font, glyph);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (icon.style == IconStyle::filled) {
    painter.fillPath(path, color);
  } else {
    // A thin contour, as outlined icons are drawn (2 units of a 24-unit icon).
    painter.strokePath(path, QPen(color, side / 16.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace vantrel
