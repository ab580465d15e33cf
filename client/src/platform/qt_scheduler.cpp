#include "platform/qt_scheduler.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace vantrel {

QtScheduler::QtScheduler() : context_(std::make_unique<QObject>()) {
  clock_.start();
}

QtScheduler::~QtScheduler() {
  destroySpawnedTasks();
}

TimePoint QtScheduler::now() const {
  return std::chrono::duration_cast<TimePoint>(std::chrono::nanoseconds(clock_.nsecsElapsed()));
}

void QtScheduler::post(Callback callback) {
  QMetaObject::invokeMethod(
      context_.get(), [this, callback = std::move(callback)] { runCallback(callback); },
      Qt::QueuedConnection);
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
