#include "platform/qt_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>

namespace vantrel {
namespace {

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Hands every event to the scheduler first; it takes those of posted callbacks.
class PostedEventReceiver final : public QObject {
 public:
  explicit PostedEventReceiver(std::function<bool(QEvent*)> takePosted)
      : takePosted_(std::move(takePosted)) {}

  bool event(QEvent* event) override { return takePosted_(event) || QObject::event(event); }

 private:
  std::function<bool(QEvent*)> takePosted_;
};

}  // namespace

QtScheduler::QtScheduler()
    : context_(std::make_unique<PostedEventReceiver>(
          [this](QEvent* event) { return runOldestPosted(event); })) {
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
  auto* qtTimer = new QTimer(context_.get());
  qtTimer->setSingleShot(true);
  qtTimer->setTimerType(Qt::PreciseTimer);
  QPointer<QTimer> guard(qtTimer);
  timer->onCancel = [guard] {
    if (guard) guard->deleteLater();
  };
  std::weak_ptr<detail::TimerState> weak = timer;
  QObject::connect(qtTimer, &QTimer::timeout, context_.get(), [this, weak, qtTimer] {
    qtTimer->deleteLater();
    if (auto state = weak.lock()) fireTimer(state);
  });
  qtTimer->start(static_cast<int>(ms.count()));
}

}  // namespace vantrel
