#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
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

  // The values to draw now.
  std::vector<double> current() const;
  const std::vector<double>& target() const { return target_; }
  // Whether a move is under way (steps are coming).
  bool isMoving() const;

 private:
  double progress() const;
  bool step();

  int durationMs_;
  std::vector<double> from_;
  std::vector<double> target_;
  // The frame clock only paces the steps; where they are comes from the time since the start.
  QElapsedTimer started_;
  std::function<void()> onStep_;
};

}  // namespace vantrel
