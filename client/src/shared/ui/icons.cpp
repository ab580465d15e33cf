#include "shared/ui/icons.h"

#include <QPainter>
#include <QPixmap>

namespace vantrel {

QFont iconFont(int pixelSize) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QString iconGlyph(AppIcon icon) {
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
    pixmap.setDevicePixelRatio(scale);
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace vantrel
