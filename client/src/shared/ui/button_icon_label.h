#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "shared/ui/icons.h"

namespace vantrel {

class ElidedLabel;
class Spinner;

// The caption of a button: the icon followed by the label. It takes only the width it needs, and
// when the button is narrow the label is what shrinks.
class ButtonIconLabel : public QWidget {
  Q_OBJECT

 public:
  ButtonIconLabel(AppIcon icon, const QString& label, QWidget* parent = nullptr);

  void setIcon(AppIcon icon);
  void setLabel(const QString& label);
  // A small progress ring stands in for the icon while busy.
  void setBusy(bool busy);
  // Dialog buttons show their label alone.
  void setIconVisible(bool visible);

  AppIcon icon() const { return icon_; }
  QString label() const;
  bool isBusy() const { return busy_; }
  ElidedLabel* labelWidget() const { return label_; }

 private:
  AppIcon icon_;
  bool busy_ = false;
  bool iconVisible_ = true;
  QLabel* iconLabel_;
  Spinner* spinner_;
  ElidedLabel* label_;
};

// The kinds of button of the theme.
enum class ButtonKind { filled, tonal, outlined, text };

// A push button whose caption is a ButtonIconLabel; its look comes from the theme by kind.
class AppButton : public QPushButton {
  Q_OBJECT

 public:
  AppButton(ButtonKind kind, AppIcon icon, const QString& label, QWidget* parent = nullptr);

  ButtonIconLabel* caption() const { return caption_; }
  // Sets the caption and the tooltip, which always repeats it.
  void setCaption(AppIcon icon, const QString& label);
  void setLabel(const QString& label);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  ButtonIconLabel* caption_;
};

// A round outlined button that shows only an icon; its tooltip names it.
class IconButton : public QPushButton {
  Q_OBJECT

 public:
  IconButton(AppIcon icon, const QString& tooltip, QWidget* parent = nullptr);
};

}  // namespace vantrel
