/*
 * Draws a three-quarter ring that turns while shown. A 16 ms timer moves the angle on and
 * repaints, and the show and hide events start and stop that timer.
 */
#include "shared/ui/spinner.h"

#include <QPainter>

namespace vantrel {

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
  setFixedSize(diameter, diameter);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // At 8 degrees every 16 ms, one turn takes 45 ticks, about 0.72 s.
    angle_ = (angle_ + 8) % 360;
    update();
  });
}

QSize Spinner::sizeHint() const {
  return {diameter_, diameter_};
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal width = std::max(2.0, diameter_ / 10.0);
  QPen pen(palette().color(foregroundRole()), width);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const QRectF ring = QRectF(rect()).adjusted(width, width, -width, -width);
  // Qt measures arcs in sixteenths of a degree, and a negative start moves the arc clockwise as
  // angle_ grows.
  painter.drawArc(ring, -angle_ * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) {
  timer_.start();
}
void Spinner::hideEvent(QHideEvent*) {
  timer_.stop();
}

}  // namespace vantrel
