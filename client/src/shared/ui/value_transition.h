#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace vantrel {

// Moves a list of numbers linearly to new values over a fixed time and calls back on every step,
// for drawings that follow data that keeps coming. A new target starts from what is drawn at that
// very moment, worked out from the time since the last start rather than from the last step, so
// targets that come faster than the move lasts never hold it back: the drawing converges on the
// newest data at any rate. Steps come from the frame clock while a move lasts (at most 50 redraws
// a second, together with every other drawing in motion); a new target does not restart them.
class ValueTransition : public QObject {
  Q_OBJECT

 public:
  // Stands at `initial` until given a target.
  ValueTransition(std::vector<double> initial, int durationMs, std::function<void()> onStep,
                  QObject* parent);
  ~ValueTransition() override;

  // Starts moving from the values drawn now to `target` (of the same length); nothing when it is
  // already the target.
  void setTarget(std::vector<double> target);
  // Starts moving from `from` to `target` (of the same length), now; a move under way goes on
  // from there with the same steps.
  void start(std::vector<double> from, std::vector<double> target);
  // Stands at `target` at once, ending a move under way, and calls back once, as a step does.
  void standAt(std::vector<double> target);
  // For a list that slides on, as a history does: drops the first `dropped` values and appends
  // `added`, each starting from the last value drawn now (from itself when none is). Like a new
  // target, it starts a move from what is drawn now; the work is that of the values still on
  // their way and the added ones, not of the whole list. A value within `kArrivedWithin` of its
  // target has arrived and stays there.
  void slide(std::size_t dropped, std::span<const double> added);
  static constexpr double kArrivedWithin = 1e-3;

  // The values to draw now.
  std::vector<double> current() const;
  const std::vector<double>& target() const { return target_; }
  // Whether a move is under way (steps are coming).
  bool isMoving() const;

 private:
  double progress() const;
  bool step();

  void restart();

  int durationMs_;
  std::vector<double> from_;
  std::vector<double> target_;
  // How many values at the front have arrived at their targets (their `from_` is the target).
  std::size_t arrived_ = 0;
  // The frame clock only paces the steps; where they are comes from the time since the start.
  QElapsedTimer started_;
  std::function<void()> onStep_;
};

}  // namespace vantrel
