/*
 * Draws each value at from_ plus one shared fraction of the time since the last start, over
 * durationMs_, toward target_. setTarget, start and slide each rebase from_ to what is drawn and
 * restart the timer instead of stepping. restart() skips the leading values already at their
 * targets and keeps step() on the frame clock only while some value still moves.
 */
#include "shared/ui/value_transition.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
  // An equal target returns early, so a repeated value neither resets the timer nor slows the
  // move.
  if (target == target_) return;
  start(current(), std::move(target));
}

void ValueTransition::start(std::vector<double> from, std::vector<double> target) {
  from_ = std::move(from);
  target_ = std::move(target);
  arrived_ = 0;
  restart();
}

void ValueTransition::standAt(std::vector<double> target) {
  from_ = target;
  target_ = std::move(target);
  arrived_ = target_.size();
  FrameClock::instance().remove(this);
  onStep_();
}

void ValueTransition::slide(std::size_t dropped, std::span<const double> added) {
  const double t = progress();
  // drawn reads the vectors when called, so after the erase below index i still names the same
  // value in both.
  const auto drawn = [&](std::size_t i) { return from_[i] + (target_[i] - from_[i]) * t; };
  const std::optional<double> last =
      target_.empty() ? std::nullopt : std::optional(drawn(target_.size() - 1));
  dropped = std::min(dropped, target_.size());
  const auto droppedCount = static_cast<std::ptrdiff_t>(dropped);
  from_.erase(from_.begin(), from_.begin() + droppedCount);
  target_.erase(target_.begin(), target_.begin() + droppedCount);
  // With arrived_ 5 and dropped 2, the first 3 values still stand at their targets; dropping 7
  // leaves none.
  arrived_ = arrived_ > dropped ? arrived_ - dropped : 0;
  for (std::size_t i = arrived_; i < target_.size(); ++i) {
    from_[i] = drawn(i);
    if (std::abs(target_[i] - from_[i]) <= kArrivedWithin) from_[i] = target_[i];
  }
  for (const double value : added) {
    // An added value starts at the old last drawn value, so the line's new end moves out from
    // where the line ended.
    from_.push_back(last.value_or(value));
    target_.push_back(value);
  }
  restart();
}

void ValueTransition::restart() {
  while (arrived_ < target_.size() && from_[arrived_] == target_[arrived_])
    ++arrived_;
  started_.start();
  FrameClock& clock = FrameClock::instance();
  if (arrived_ == target_.size()) {
    clock.remove(this);  // nothing to move: already drawn where it is going
  } else if (!clock.contains(this)) {
    clock.add(this, [this] { return step(); });
  }
}

bool ValueTransition::isMoving() const {
  return FrameClock::instance().contains(this);
}

bool ValueTransition::step() {
  // Read before the callback: when onStep_ sets a new target, progress() is back below 1 and the
  // step stays on the clock.
  const bool ended = progress() >= 1.0;
  onStep_();
  // A step may start a new move.
  return !ended || progress() < 1.0;
}

double ValueTransition::progress() const {
  // A timer never started counts as finished, so a new transition draws target_. With durationMs_
  // 200 and 50 ms elapsed, the fraction is 0.25.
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
