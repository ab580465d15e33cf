#include "shared/ui/value_transition.h"

#include <QTimerEvent>
#include <algorithm>

namespace vantrel {

ValueTransition::ValueTransition(std::vector<double> initial, int durationMs,
                                 std::function<void()> onStep, QObject* parent)
    : QObject(parent),
      durationMs_(durationMs),
      from_(initial),
      target_(std::move(initial)),
      onStep_(std::move(onStep)) {}

void ValueTransition::setTarget(std::vector<double> target) {
  if (target == target_) return;
  start(current(), std::move(target));
}

void ValueTransition::start(std::vector<double> from, std::vector<double> target) {
  from_ = std::move(from);
  target_ = std::move(target);
  started_.start();
  if (from_ == target_) {
    steps_.stop();  // nothing to move: already drawn where it is going
  } else if (!steps_.isActive()) {
    steps_.start(kStepMs, Qt::PreciseTimer, this);
  }
}

void ValueTransition::timerEvent(QTimerEvent* event) {
  if (event->timerId() != steps_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  if (progress() >= 1.0) steps_.stop();
  onStep_();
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
