#pragma once

#include <QBasicTimer>
#include <QObject>
#include <functional>
#include <vector>

namespace vantrel {

// Paces every drawing in motion on the GUI thread together: one timer steps them all every
// 20 ms, so drawings that move at the same time change in the same pass of the event loop and
// the window shows one frame for all of them instead of one each. A refresh that draws anyway
// (new data every 20 ms) takes the step with it through `stepNow`, which also holds the timer's
// next step back by half a step: while data keeps coming, the data paces the motion and each of
// its frames carries both; when it stops, the timer goes on alone.
class FrameClock : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStepMs = 20;
  // After a step taken with a refresh, the timer waits this long, so data that comes every step
  // arrives before it.
  static constexpr int kHeldStepMs = kStepMs + kStepMs / 2;

  // The GUI thread's clock.
  static FrameClock& instance();

  // Calls `step` on every step until it returns false (the motion has ended) or `owner` is
  // removed; a second add for the same owner replaces its step. The owner removes itself before
  // it is destroyed.
  void add(const QObject* owner, std::function<bool()> step);
  void remove(const QObject* owner);
  bool contains(const QObject* owner) const;

  // Steps every drawing in motion now, with a refresh that draws anyway.
  void stepNow();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  using QObject::QObject;

  struct Entry {
    const QObject* owner;
    std::function<bool()> step;
  };
  void stepAll();
  void arm(int intervalMs);

  std::vector<Entry> entries_;
  QBasicTimer timer_;
  int armedMs_ = 0;
  bool stepping_ = false;
};

}  // namespace vantrel
