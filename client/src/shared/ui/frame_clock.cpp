#include "shared/ui/frame_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>

namespace vantrel {

FrameClock& FrameClock::instance() {
  // Goes with the application, whose event loop runs its timer.
  static QPointer<FrameClock> clock;
  if (!clock) clock = new FrameClock(QCoreApplication::instance());
  return *clock;
}

void FrameClock::add(const QObject* owner, std::function<bool()> step) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [owner](const Entry& entry) { return entry.owner == owner; });
  if (found != entries_.end()) {
    found->step = std::move(step);
    return;
  }
  entries_.push_back({owner, std::move(step)});
  if (!timer_.isActive()) arm(kStepMs);
}

void FrameClock::remove(const QObject* owner) {
  // Marked only while the steps run: a step may remove an entry.
  for (Entry& entry : entries_) {
    if (entry.owner == owner) entry.owner = nullptr;
  }
  if (stepping_) return;
  std::erase_if(entries_, [](const Entry& entry) { return entry.owner == nullptr; });
  if (entries_.empty()) timer_.stop();
}

bool FrameClock::contains(const QObject* owner) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [owner](const Entry& entry) { return entry.owner == owner; });
}

void FrameClock::stepNow() {
  stepAll();
  if (entries_.empty()) {
    timer_.stop();
  } else {
    arm(kHeldStepMs);
  }
}

void FrameClock::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  stepAll();
  if (entries_.empty()) {
    timer_.stop();
  } else if (armedMs_ != kStepMs) {
    arm(kStepMs);
  }
}

void FrameClock::stepAll() {
  // Entries added by a step join from the next step on.
  const std::size_t count = entries_.size();
  stepping_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].owner) continue;
    // A copy: the step may replace its own entry.
    const std::function<bool()> step = entries_[i].step;
    if (!step()) entries_[i].owner = nullptr;
  }
  stepping_ = false;
  std::erase_if(entries_, [](const Entry& entry) { return entry.owner == nullptr; });
}

void FrameClock::arm(int intervalMs) {
  armedMs_ = intervalMs;
  timer_.start(intervalMs, Qt::PreciseTimer, this);
}

}  // namespace vantrel
