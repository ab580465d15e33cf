/*
 * Paints each serial log row as a rounded box holding a TX/RX label, a time and the wrapped hex
 * text, and measures row heights for the list. Heights come from a text layout at the hex column's
 * width, cached per width. paint reuses whole row pixmaps keyed by direction, time, text, size and
 * pixel ratio, each built over a cached empty box. Measuring and painting share the layout cache,
 * so a row is painted with the layout its height came from.
 */
#include "features/serial_console/log_row_delegate.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "features/serial_console/serial_log_model.h"
#include "shared/ui/theme.h"

namespace vantrel::serial_console {

namespace {
// Received rows keep one fixed green whatever the theme, so the two directions stay apart.
const QColor kReceivedLabel(0x1B, 0x7F, 0x3A);
const QColor kReceivedFill(0xE7, 0xF6, 0xEA);

constexpr int kPaddingX = 10;
constexpr int kPaddingY = 6;
constexpr int kColumnGap = 10;
constexpr int kHexFontSize = 13;
// More rows than the tallest list shows.
constexpr int kKeptRowPictures = 32;
// Several times the log's length: the rows shown stay measured, and the memory stays small.
constexpr qsizetype kMaxMeasuredTexts = 1000;
// Row sizes come and go with the list's width; a few sizes serve the rows of one width.
constexpr qsizetype kMaxEmptyRows = 16;
// Texts that come back, such as the requests of a polled board, stay laid out.
constexpr int kKeptHexLayouts = 32;
// The widest time the row shows; all of its figures take the same width.
const QString kTimePattern = QStringLiteral("00:00:00");

QFont monospaceFont() {
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(kHexFontSize);
  // Hex digits and blanks need no shaping (no ligatures, no kerning in a fixed-pitch face): the
  // same glyphs at the same places, laid out in about two thirds of the time.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

QFont smallBodyFont() {
  QFont font = theme::font(theme::TextRole::body);
  font.setPixelSize(theme::kLabelSize);
  return font;
}

// Digits may differ in width in a proportional font; giving every digit the widest one's cell
// keeps the time from shifting as it changes.
qreal digitCellWidth(const QFontMetricsF& metrics) {
  qreal widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit)
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
  return widest;
}
}  // namespace

// Returns the label, fill and border colours in that order; sent rows follow the theme's primary
// colour.
LogRowDelegate::RowColors LogRowDelegate::colorsFor(bool tx) {
  const theme::ColorScheme& c = theme::colors();
  if (tx) {
    return {c.primary, theme::withOpacity(c.primaryContainer, 0.35),
            theme::withOpacity(c.primary, 0.30)};
  }
  return {kReceivedLabel, kReceivedFill, theme::withOpacity(kReceivedLabel, 0.30)};
}

// Blends a 3 % primary tint over the surface by hand into an opaque colour, so the list, the row
// pixmaps and the painted gaps match exactly. Example: a surface channel of 1.0 and a primary
// channel of 0.4 give 0.4 × 0.03 + 1.0 × 0.97 = 0.982.
QColor LogRowDelegate::background() {
  const theme::ColorScheme& c = theme::colors();
  const QColor tint = theme::withOpacity(c.primary, 0.03);
  const auto over = [&](float tinted, float card) {
    return static_cast<float>(tinted * tint.alphaF() + card * (1.0 - tint.alphaF()));
  };
  return QColor::fromRgbF(over(tint.redF(), c.surface.redF()),
                          over(tint.greenF(), c.surface.greenF()),
                          over(tint.blueF(), c.surface.blueF()));
}

LogRowDelegate::LogRowDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view),
      view_(view),
      labelFont_(theme::font(theme::TextRole::label)),
      timeFont_(smallBodyFont()),
      hexFont_(monospaceFont()),
      timeWidth_(measureTimeWidth()),
      hexFixedPitch_(QFontInfo(hexFont_).fixedPitch()),
      rowPictures_(kKeptRowPictures),
      hexLayouts_(kKeptHexLayouts) {
  labelFont_.setWeight(QFont::Bold);
}

int LogRowDelegate::measureTimeWidth() const {
  const QFontMetricsF metrics(timeFont_);
  const qreal cell = digitCellWidth(metrics);
  qreal width = 0;
  for (const QChar c : kTimePattern)
    width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
  // Rounded up so the time column is never narrower than the text drawn in it.
  return static_cast<int>(std::ceil(width));
}

int LogRowDelegate::hexWidthFor(int rowWidth) const {
  const int used = 2 * kPaddingX + kLabelColumnWidth + kColumnGap + timeWidth_ + kColumnGap;
  // Keeps roughly two characters' width for the hex text even when the row is too narrow for the
  // fixed columns.
  return std::max(rowWidth - used, QFontMetrics(hexFont_).averageCharWidth() * 2);
}

int LogRowDelegate::layoutHex(QTextLayout& layout, int width) const {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setFont(hexFont_);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return static_cast<int>(std::ceil(height));
}

const LogRowDelegate::LaidOutHex& LogRowDelegate::laidOutHex(const QString& hex, int width) const {
  const LaidOutHexKey key{hex, width};
  // QCache owns the inserted layout and may evict it on a later insert, so the returned reference
  // holds only until the next laidOutHex call.
  if (const LaidOutHex* kept = hexLayouts_.object(key)) return *kept;
  auto* laidOut = new LaidOutHex{QTextLayout(hex), 0};
  laidOut->height = layoutHex(laidOut->layout, width);
  hexLayouts_.insert(key, laidOut);
  return *laidOut;
}

LogRowDelegate::Geometry LogRowDelegate::geometryFor(const QRect& row, int hexHeight) const {
  // The half-pixel insets put the 1-pixel border on pixel centres, and kRowGap leaves space above
  // and below each box.
  const QRectF box = QRectF(row).adjusted(0.5, kRowGap + 0.5, -0.5, -kRowGap - 0.5);
  const qreal top = row.top() + kRowGap + kPaddingY;
  const qreal lineHeight = QFontMetricsF(timeFont_).height();
  const qreal left = row.left() + kPaddingX;
  const qreal timeLeft = left + kLabelColumnWidth + kColumnGap;
  const qreal hexLeft = timeLeft + timeWidth_ + kColumnGap;
  // Label and time sit on the first line of the hex text.
  const qreal firstLine = QFontMetricsF(hexFont_).height();
  // Example: a 17-pixel hex line and a 15-pixel time line put the label 1 pixel below the hex top.
  const qreal labelTop = top + (firstLine - lineHeight) / 2;
  return {box, QRectF(left, labelTop, kLabelColumnWidth, lineHeight),
          QRectF(timeLeft, labelTop, timeWidth_, lineHeight),
          QRectF(hexLeft, top, row.right() - kPaddingX - hexLeft, hexHeight)};
}

int LogRowDelegate::rowHeightFor(const QString& hex, int rowWidth) const {
  // Cached heights hold for one width only, so a new width, or more than kMaxMeasuredTexts texts,
  // discards both caches.
  if (rowWidth != measuredWidth_ || rowHeights_.size() > kMaxMeasuredTexts) {
    rowHeights_.clear();
    rowHeightsByLength_.clear();
    measuredWidth_ = rowWidth;
  }
  const auto measure = [&] {
    // The layout a row of this text is then painted with.
    const int hexHeight = laidOutHex(hex, hexWidthFor(rowWidth)).height;
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(timeFont_).height()));
    // The row is at least one time line tall, even when the hex text is empty.
    return std::max(hexHeight, lineHeight) + 2 * (kPaddingY + kRowGap);
  };
  // With a real fixed-pitch font, heights are cached by text length, so all texts of the same
  // length share one measurement.
  if (hexFixedPitch_) {
    auto height = rowHeightsByLength_.constFind(hex.size());
    if (height == rowHeightsByLength_.constEnd())
      height = rowHeightsByLength_.insert(hex.size(), measure());
    return *height;
  }
  auto height = rowHeights_.constFind(hex);
  if (height == rowHeights_.constEnd()) height = rowHeights_.insert(hex, measure());
  return *height;
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The viewport's width is preferred so rows fill the list; the option's width is used only while
  // the viewport has no width yet.
  const int rowWidth =
      view_->viewport()->width() > 0 ? view_->viewport()->width() : option.rect.width();
  return {rowWidth, rowHeightFor(index.data(Qt::DisplayRole).toString(), rowWidth)};
}

void LogRowDelegate::drawTime(QPainter* painter, const QString& time, const QRectF& rect) const {
  const QFontMetricsF metrics(timeFont_);
  const qreal cell = digitCellWidth(metrics);
  qreal x = rect.left();
  for (const QChar c : time) {
    const qreal width = c.isDigit() ? cell : metrics.horizontalAdvance(c);
    // Each character is centred in its own cell, so a narrow digit sits in the middle of the
    // widest digit's width.
    painter->drawText(QRectF(x, rect.top(), width, rect.height()), Qt::AlignCenter, QString(c));
    x += width;
  }
}

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  const RowPictureKey key{index.data(SerialLogModel::directionRole).toInt(),
                          index.data(SerialLogModel::timeRole).toString(),
                          index.data(Qt::DisplayRole).toString(), option.rect.size(),
                          painter->device()->devicePixelRatioF()};
  // On a cache hit the stored picture is drawn as it is; the label, time and hex text are not
  // drawn again.
  QPixmap* picture = rowPictures_.object(key);
  if (!picture) {
    picture = new QPixmap(
        emptyRow(key.direction == static_cast<int>(SerialLogDirection::tx), key.size, key.ratio));
    QPainter rowPainter(picture);
    drawRow(&rowPainter, QRect(QPoint(0, 0), key.size), index);
    rowPainter.end();
    rowPictures_.insert(key, picture);
  }
  painter->drawPixmap(option.rect.topLeft(), *picture);
}

QPixmap LogRowDelegate::emptyRow(bool tx, QSize size, qreal ratio) const {
  const EmptyRowKey key{tx, size, ratio};
  auto kept = emptyRows_.constFind(key);
  if (kept != emptyRows_.constEnd()) return *kept;
  if (emptyRows_.size() >= kMaxEmptyRows) emptyRows_.clear();

  // Allocated in device pixels and tagged with the ratio, so the picture is drawn sharp at its
  // logical size.
  QPixmap row(size * ratio);
  row.setDevicePixelRatio(ratio);
  row.fill(background());
  QPainter painter(&row);
  painter.setRenderHint(QPainter::Antialiasing);
  const RowColors colors = colorsFor(tx);
  QPainterPath box;
  // A hex height of 0 is enough here, because only the box, which depends on the row rectangle
  // alone, is used.
  box.addRoundedRect(geometryFor(QRect(QPoint(0, 0), size), 0).box, kRowRadius, kRowRadius);
  painter.fillPath(box, colors.fill);
  painter.setPen(QPen(colors.border, 1));
  painter.drawPath(box);
  painter.end();
  return *emptyRows_.insert(key, row);
}

void LogRowDelegate::drawRow(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const bool tx =
      index.data(SerialLogModel::directionRole).toInt() == static_cast<int>(SerialLogDirection::tx);
  const RowColors colors = colorsFor(tx);
  const LaidOutHex& hex =
      laidOutHex(index.data(Qt::DisplayRole).toString(), hexWidthFor(rect.width()));
  // The same cached layout that rowHeightFor measured, when it is still cached, so the text fills
  // the height the row was given.
  const Geometry geometry = geometryFor(rect, hex.height);

  painter->setRenderHint(QPainter::Antialiasing);
  painter->setFont(labelFont_);
  painter->setPen(colors.label);
  painter->drawText(geometry.label, Qt::AlignLeft | Qt::AlignVCenter,
                    tx ? QStringLiteral("TX") : QStringLiteral("RX"));

  painter->setFont(timeFont_);
  painter->setPen(theme::colors().onSurfaceVariant);
  drawTime(painter, index.data(SerialLogModel::timeRole).toString(), geometry.time);

  painter->setPen(theme::colors().onSurface);
  hex.layout.draw(painter, geometry.hex.topLeft());
}

}  // namespace vantrel::serial_console
