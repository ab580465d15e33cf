#include "platform/qt_scheduler.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace vantrel {
namespace {

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

namespace detail {

// Receives the posted events and keeps the scheduler's timers in deadline order behind one Qt
// timer, set for the earliest. When it fires, every timer due by the start of that pass runs in
// it, those armed meanwhile for a moment already past included: work that fell due while the
// loop slept (Qt's timers count whole milliseconds) costs one wake-up, not one each. A timer armed
// for later than the pass's start waits for the next pass, so a timer that re-arms itself cannot
// keep the loop from its other events. The Qt timer is set for the earliest moment by which some
// timer must have run: its deadline plus its slack, so a timer with slack rides along with the
// next pass that comes anyway. Lives on the creating thread.
class QtSchedulerContext final : public QObject {
 public:
  QtSchedulerContext(std::function<TimePoint()> now, std::function<bool(QEvent*)> takePosted,
                     std::function<void(const std::shared_ptr<TimerState>&)> fire)
      : now_(std::move(now)), takePosted_(std::move(takePosted)), fire_(std::move(fire)) {}

  bool event(QEvent* event) override { return takePosted_(event) || QObject::event(event); }

  void arm(const std::shared_ptr<TimerState>& timer) {
    // Equal deadlines keep the order in which they were armed.
    const Key key{timer->deadline, nextSequence_++};
    const Key latest{timer->deadline + timer->slack, key.second};
    timers_.emplace(key, timer);
    latest_.insert(latest);
    timer->onCancel = [guard = QPointer<QtSchedulerContext>(this), key, latest] {
      if (guard) guard->disarm(key, latest);
    };
    wakeForEarliest();
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != wake_.timerId()) return;
    // Qt's timer repeats; the next wake is set below, for whatever is then the earliest.
    wake_.stop();
    wakeAt_.reset();
    runDue();
  }

 private:
  using Key = std::pair<TimePoint, std::uint64_t>;

  void runDue() {
    const TimePoint passStart = now_();
    for (;;) {
      const auto next = timers_.begin();
      if (next == timers_.end() || next->first.first > passStart) break;
      const std::shared_ptr<TimerState> timer = std::move(next->second);
      latest_.erase(Key{timer->deadline + timer->slack, next->first.second});
      timers_.erase(next);
      // Armed for the rest before the callback runs, should it wait in a nested event loop.
      wakeForEarliest();
      fire_(timer);
    }
    wakeForEarliest();
  }

  void disarm(const Key& key, const Key& latest) {
    timers_.erase(key);
    latest_.erase(latest);
    wakeForEarliest();
  }

  void wakeForEarliest() {
    if (timers_.empty()) {
      wake_.stop();
      wakeAt_.reset();
      return;
    }
    const TimePoint deadline = latest_.begin()->first;
    if (wakeAt_ == deadline) return;
    wakeAt_ = deadline;
    const Duration remaining = deadline - now_();
    // Qt timers count whole milliseconds; round up so a timer never fires before its deadline.
    // A wait beyond Qt's range ends early and is set again for the rest.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(
        std::clamp(remaining, Duration::zero(), Duration(std::chrono::milliseconds(INT_MAX))));
    wake_.start(static_cast<int>(ms.count()), Qt::PreciseTimer, this);
  }

  std::function<TimePoint()> now_;
  std::function<bool(QEvent*)> takePosted_;
  std::function<void(const std::shared_ptr<TimerState>&)> fire_;
  std::map<Key, std::shared_ptr<TimerState>> timers_;
  // The same timers by the moment each must have run by.
  std::set<Key> latest_;
  std::uint64_t nextSequence_ = 0;
  QBasicTimer wake_;
  // The deadline the Qt timer is set for, while it is set.
  std::optional<TimePoint> wakeAt_;
};

}  // namespace detail

QtScheduler::QtScheduler()
    : context_(std::make_unique<detail::QtSchedulerContext>(
          [this] { return now(); }, [this](QEvent* event) { return runOldestPosted(event); },
          [this](const std::shared_ptr<detail::TimerState>& timer) { fireTimer(timer); })) {
  clock_.start();
}

QtScheduler::~QtScheduler() {
  destroySpawnedTasks();
}

TimePoint QtScheduler::now() const {
  return std::chrono::duration_cast<TimePoint>(std::chrono::nanoseconds(clock_.nsecsElapsed()));
}

void QtScheduler::post(Callback callback) {
  QEvent* wake = nullptr;
  {
    // The event is made under the lock too: the loop's thread reads it only after taking it.
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(callback));
    wake = new QEvent(kPostedEvent);
  }
  QCoreApplication::postEvent(context_.get(), wake);
}

bool QtScheduler::runOldestPosted(QEvent* event) {
  Callback callback;
  {
    const std::lock_guard lock(postedMutex_);
    if (event->type() != kPostedEvent) return false;
    if (posted_.empty()) return true;
    callback = std::move(posted_.front());
    posted_.pop_front();
  }
  runCallback(callback);
  return true;
}

void QtScheduler::armTimer(const std::shared_ptr<detail::TimerState>& timer) {
  context_->arm(timer);
}

}  // namespace vantrel
