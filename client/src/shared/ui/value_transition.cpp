#include "shared/ui/value_transition.h"

#include <algorithm>

#include "shared/ui/frame_clock.h"

namespace vantrel {

ValueTransition::ValueTransition(std::vector<double> initial, int durationMs,
                                 std::function<void()> onStep, QObject* parent)
    : QObject(parent),
      durationMs_(durationMs),
      from_(initial),
      target_(std::move(initial)),
      onStep_(std::move(onStep)) {}

ValueTransition::~ValueTransition() {
  FrameClock::instance().remove(this);
}

void ValueTransition::setTarget(std::vector<double> target) {
  if (target == target_) return;
  start(current(), std::move(target));
}

void ValueTransition::start(std::vector<double> from, std::vector<double> target) {
  from_ = std::move(from);
  target_ = std::move(target);
  started_.start();
  FrameClock& clock = FrameClock::instance();
  if (from_ == target_) {
    clock.remove(this);  // nothing to move: already drawn where it is going
  } else if (!clock.contains(this)) {
    clock.add(this, [this] { return step(); });
  }
}

bool ValueTransition::isMoving() const {
  return FrameClock::instance().contains(this);
}

bool ValueTransition::step() {
  const bool ended = progress() >= 1.0;
  onStep_();
  // A step may start a new move.
  return !ended || progress() < 1.0;
}

double ValueTransition::progress() const {
  if (!started_.isValid()) return 1.0;
  return std::min(1.0, static_cast<double>(started_.elapsed()) / durationMs_);
}

std::vector<double> ValueTransition::current() const {
  const double t = progress();
  std::vector<double> values = target_;
  for (std::size_t i = 0; i < values.size() && i < from_.size(); ++i)
    values[i] = from_[i] + (target_[i] - from_[i]) * t;
  return values;
}

}  // namespace vantrel
