#include "platform/qt_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>
#include <chrono>
#include <functional>
#include <unordered_map>
#include <utility>

namespace vantrel {
namespace {

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

namespace detail {

// Receives the posted events and owns the Qt timers (one-shot, by id: cheaper than a QTimer
// object each when a polled link arms hundreds a second). Lives on the creating thread.
class QtSchedulerContext final : public QObject {
 public:
  QtSchedulerContext(std::function<bool(QEvent*)> takePosted,
                     std::function<void(const std::shared_ptr<TimerState>&)> fire)
      : takePosted_(std::move(takePosted)), fire_(std::move(fire)) {}

  bool event(QEvent* event) override { return takePosted_(event) || QObject::event(event); }

  void arm(const std::shared_ptr<TimerState>& timer, std::chrono::milliseconds delay) {
    const int id = startTimer(delay, Qt::PreciseTimer);
    timers_.emplace(id, timer);
    timer->onCancel = [guard = QPointer<QtSchedulerContext>(this), id] {
      if (guard) guard->disarm(id);
    };
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto found = timers_.find(event->timerId());
    if (found == timers_.end()) return;
    const std::weak_ptr<TimerState> timer = found->second;
    disarm(event->timerId());
    if (auto state = timer.lock()) fire_(state);
  }

 private:
  void disarm(int id) {
    killTimer(id);
    timers_.erase(id);
  }

  std::function<bool(QEvent*)> takePosted_;
  std::function<void(const std::shared_ptr<TimerState>&)> fire_;
  std::unordered_map<int, std::weak_ptr<TimerState>> timers_;
};

}  // namespace detail

QtScheduler::QtScheduler()
    : context_(std::make_unique<detail::QtSchedulerContext>(
          [this](QEvent* event) { return runOldestPosted(event); },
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
  const auto remaining = timer->deadline - now();
  // Qt timers count whole milliseconds; round up so a timer never fires before its deadline.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(
      remaining < Duration::zero() ? Duration::zero() : remaining);
  context_->arm(timer, ms);
}

}  // namespace vantrel
