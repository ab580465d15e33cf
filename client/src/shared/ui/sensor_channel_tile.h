#pragma once

#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <optional>

#include "shared/ui/motion.h"

namespace vantrel {

class ColorTransition;

// One sensor channel as a small tile of fixed width, so that eight line up in a wrapping row:
// a dot with "CH<n>", the label and, when given, the value. Active tiles take the primary colours.
// A colour fade repaints the tile with its texts many times; the heading and the label keep their
// laid-out text for that. Its tooltip and accessible name tell its lines in one; a polled value
// changes many times a second while nobody looks, so they follow when a tooltip is asked for, and
// at once while an assistive tool listens.
class SensorChannelTile : public QWidget, private QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  static constexpr int kWidth = 96;

  SensorChannelTile(int channel, bool active, const QString& label,
                    std::optional<QString> value = std::nullopt, QWidget* parent = nullptr);
  ~SensorChannelTile() override;

  void setActive(bool active, Motion motion = Motion::animated);
  void setLabel(const QString& label);
  void setValue(std::optional<QString> value);
  // The colour the tile stands on. Given it, the tile paints it around its rounded corners and
  // so covers its whole rectangle: a change in the tile draws nothing behind it again.
  void setBackdrop(const QColor& color);

  int channel() const { return channel_; }
  bool isActive() const { return active_; }
  // The lines shown, top to bottom.
  QStringList lines() const;
  // Fill, border and dot colours the tile is heading to.
  QVector<QColor> colors() const;
  // Fill, border and dot colours painted now.
  QVector<QColor> drawnColors() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void accessibilityActiveChanged(bool active) override;
  void linesChanged();
  void updateDescription();

  int channel_;
  bool active_;
  QLabel* heading_;
  QLabel* label_;
  QLabel* value_;
  ColorTransition* transition_;
  QColor backdrop_;
  // Whether the lines changed since the tooltip and the accessible name were set.
  bool descriptionStale_ = true;
  // Whether an assistive tool listens, as last told.
  bool assistiveToolListens_ = QAccessible::isActive();
};

}  // namespace vantrel
