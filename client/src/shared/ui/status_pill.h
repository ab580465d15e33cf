#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

#include "shared/ui/icons.h"
#include "shared/ui/theme.h"

namespace vantrel {

class ColorTransition;
class ElidedLabel;

enum class StatusPillTone { neutral, success, warning, error };

struct PillColors {
  QColor background;
  QColor foreground;  // icon and text
  QColor border;

  friend bool operator==(const PillColors&, const PillColors&) = default;
};

PillColors colorsForTone(const theme::ColorScheme& scheme, StatusPillTone tone);

// A short status label in a capsule: icon and one line of text, cut with an ellipsis when narrow.
// The label is also the tooltip so that a cut label can still be read whole.
class StatusPill : public QWidget {
  Q_OBJECT

 public:
  StatusPill(const QString& label, AppIcon icon, StatusPillTone tone, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setIcon(AppIcon icon);
  void setTone(StatusPillTone tone);
  // A pill that opens something: it takes a click, Enter or Space, and shows a pointing hand.
  void setClickable(bool clickable);
  bool isClickable() const { return clickable_; }

  QString label() const;
  AppIcon icon() const { return icon_; }
  StatusPillTone tone() const { return tone_; }
  // The colours the pill is heading to (it fades there over the animation time).
  PillColors colors() const;
  ElidedLabel* labelWidget() const { return label_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyForeground();

  AppIcon icon_;
  StatusPillTone tone_;
  QLabel* iconLabel_;
  ElidedLabel* label_;
  ColorTransition* transition_;
  bool clickable_ = false;
};

}  // namespace vantrel
