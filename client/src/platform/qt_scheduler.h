#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <memory>

#include "shared/async/scheduler.h"

namespace vantrel {

// The scheduler on the Qt event loop of the thread that creates it. Timers are precise Qt timers;
// posted callbacks are queued events, so they may come from any thread.
class QtScheduler final : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  TimePoint now() const override;
  void post(Callback callback) override;

 protected:
  void armTimer(const std::shared_ptr<detail::TimerState>& timer) override;

 private:
  // Owns the Qt timers and receives the posted events; lives on the creating thread.
  std::unique_ptr<QObject> context_;
  QElapsedTimer clock_;
};

}  // namespace vantrel
