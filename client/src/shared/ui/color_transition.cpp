#include "shared/ui/color_transition.h"

#include "shared/ui/theme.h"

namespace vantrel {

namespace {
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
}  // namespace

ColorTransition::ColorTransition(QVector<QColor> initial, std::function<void()> onStep,
                                 QObject* parent)
    : QObject(parent),
      from_(initial),
      current_(initial),
      target_(std::move(initial)),
      onStep_(std::move(onStep)) {
  animation_.setDuration(theme::kColorAnimationMs);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    for (qsizetype i = 0; i < current_.size(); ++i)
      current_[i] = mix(from_[i], target_[i], t);
    onStep_();
  });
}

void ColorTransition::setTarget(QVector<QColor> target) {
  if (target == target_) return;
  animation_.stop();
  from_ = current_;
  target_ = std::move(target);
  animation_.start();
}

}  // namespace vantrel
