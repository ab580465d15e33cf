#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QVector>
#include <functional>

namespace vantrel {

// Moves a set of colours to new values over the theme's colour animation time and calls back on
// every step of the frame clock, so status components fade between their looks instead of
// jumping.
class ColorTransition : public QObject {
  Q_OBJECT

 public:
  ColorTransition(QVector<QColor> initial, std::function<void()> onStep, QObject* parent);
  ~ColorTransition() override;

  // Starts moving from the colours shown now to `target`; nothing when it is already the target.
  void setTarget(QVector<QColor> target);
  // Stands at `target` at once, ending a fade under way, and calls back once, as a step does.
  void standAt(QVector<QColor> target);
  const QVector<QColor>& current() const { return current_; }
  const QVector<QColor>& target() const { return target_; }

 private:
  bool step();

  QVector<QColor> from_;
  QVector<QColor> current_;
  QVector<QColor> target_;
  QElapsedTimer started_;
  std::function<void()> onStep_;
};

}  // namespace vantrel
