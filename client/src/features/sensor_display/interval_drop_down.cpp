/*
 * Draws a QComboBox of poll intervals by hand: a rounded outline coloured by enabled and focus
 * state, a small label line above the chosen entry, and an arrow glyph at the right. The popup
 * keeps the stock list, restyled from the theme here. showInterval picks the entry without
 * emitting activated, and setLabel feeds the painted label, accessible name and tooltip.
 */
#include "features/sensor_display/interval_drop_down.h"

#include <QAbstractItemView>
#include <QPainter>

#include "features/device_session/sensor_poll_intervals.h"
#include "shared/ui/icons.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {
constexpr int kPadding = 14;
constexpr int kArrowSize = 22;
constexpr int kRadius = 10;
}  // namespace

IntervalDropDown::IntervalDropDown(QWidget* parent) : QComboBox(parent) {
  // The paint geometry below relies on this size: at 176 by 40 the text column is 176 - 2*14 - 22
  // = 126 px wide, and the value line ends at 17 + 19 = 36, inside the frame.
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  const theme::ColorScheme& c = theme::colors();
  view()->setStyleSheet(
      QStringLiteral("QAbstractItemView { background: %1; border: 1px solid %2; padding: 4px; "
                     "outline: none; selection-background-color: %3; selection-color: %4; }")
          .arg(theme::css(c.surface), theme::css(c.outlineVariant), theme::css(c.primaryContainer),
               theme::css(c.onPrimaryContainer)));
}

void IntervalDropDown::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  setAccessibleName(label);
  setToolTip(label);
  update();
}

void IntervalDropDown::showInterval(int intervalMs) {
  const int shown = displayedPollIntervalMs(intervalMs);
  // Refreshes come with every sample: the entry is looked up only when it changes.
  if (currentIndex() >= 0 && currentData().toInt() == shown) return;
  // findData gives -1 for a value with no entry, which leaves no entry current; the currentIndex()
  // >= 0 test above then makes the next call look it up again.
  setCurrentIndex(findData(shown));
}

void IntervalDropDown::paintEvent(QPaintEvent*) {
  const theme::ColorScheme& c = theme::colors();
  const bool enabled = isEnabled();
  const QColor border = !enabled     ? theme::withOpacity(c.onSurface, 0.12)
                        : hasFocus() ? c.primary
                                     : c.outline;
  const QColor labelColor = enabled ? c.onSurfaceVariant : c.disabled;
  const QColor valueColor = enabled ? c.onSurface : c.disabled;

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(border, 1));
  painter.setBrush(Qt::NoBrush);
  // Inset by half a pixel so the 1 px pen falls on whole pixels instead of blurring over two.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

  const int textWidth = width() - 2 * kPadding - kArrowSize;
  QFont labelFont = theme::font(theme::TextRole::label);
  labelFont.setPixelSize(11);
  painter.setFont(labelFont);
  painter.setPen(labelColor);
  painter.drawText(QRect(kPadding, 3, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(labelFont).elidedText(label_, Qt::ElideRight, textWidth));

  QFont valueFont = theme::font(theme::TextRole::body);
  valueFont.setWeight(QFont::DemiBold);
  painter.setFont(valueFont);
  painter.setPen(valueColor);
  painter.drawText(QRect(kPadding, 17, textWidth, 19), Qt::AlignLeft | Qt::AlignVCenter,
                   currentText());

  painter.setFont(iconFont(kArrowSize));
  painter.drawText(QRect(width() - kPadding / 2 - kArrowSize - 2, 0, kArrowSize, height()),
                   Qt::AlignCenter, iconGlyph(AppIcon::arrowDropDown));
}

}  // namespace vantrel
