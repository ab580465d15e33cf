/*
 * Fades a set of colours toward a target over theme::kColorAnimationMs, stepped by the shared
 * frame clock. setTarget starts a fade from the current colours, step advances all of them and
 * calls onStep_, and standAt jumps without a fade. The object removes itself from the clock when
 * destroyed.
 */
#include "shared/ui/color_transition.h"

#include <algorithm>

#include "shared/ui/frame_clock.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {
// Linear blend per channel, alpha included: t 0 gives a, 1 gives b, and 0.25 from black to white
// gives 25% grey.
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
      onStep_(std::move(onStep)) {}

ColorTransition::~ColorTransition() {
  FrameClock::instance().remove(this);
}

void ColorTransition::setTarget(QVector<QColor> target) {
  if (target == target_) return;
  // Starting from current_ lets a change mid-fade continue from the colours on screen instead of
  // jumping.
  from_ = current_;
  target_ = std::move(target);
  started_.start();
  // The clock calls step until it returns false; the target must hold as many colours as current_,
  // since step indexes all three by current_'s size.
  FrameClock::instance().add(this, [this] { return step(); });
}

void ColorTransition::standAt(QVector<QColor> target) {
  from_ = target;
  current_ = target;
  target_ = std::move(target);
  FrameClock::instance().remove(this);
  // Called at once so the owner shows the new colours without waiting for a frame.
  onStep_();
}

bool ColorTransition::step() {
  // t is elapsed time over the duration, capped at 1: 100 ms into a 200 ms fade gives 0.5.
  const double t =
      std::min(1.0, static_cast<double>(started_.elapsed()) / theme::kColorAnimationMs);
  for (qsizetype i = 0; i < current_.size(); ++i)
    current_[i] = mix(from_[i], target_[i], t);
  // onStep_ may call setTarget, which restarts started_; testing the elapsed time again then keeps
  // that new fade running.
  onStep_();
  // A step may start a new fade.
  return t < 1.0 || started_.elapsed() < theme::kColorAnimationMs;
}

}  // namespace vantrel
