#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <variant>

#include "shared/ui/icons.h"

namespace vantrel {

class IconButton;

// The leading picture of a row: an icon of the icon font, or a packaged SVG asset (":/assets/…").
using AboutRowIcon = std::variant<AppIcon, QString>;

// One row of the about page's details: a tile with the icon, the label (when not empty) above the
// value, and for a row with a link a tappable value in the primary colour and a trailing
// open-in-new button. Both run `onOpen` with the link.
class AboutInfoRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTileSize = 38;

  AboutInfoRow(const AboutRowIcon& icon, const QString& link,
               std::function<void(const QString&)> onOpen, QWidget* parent = nullptr);

  void setTexts(const QString& label, const QString& value);
  void setOpenTooltip(const QString& tooltip);

  const QString& link() const { return link_; }
  QLabel* labelWidget() const { return label_; }
  // The value: a QLabel without a link, a flat QPushButton with one.
  QWidget* valueWidget() const { return value_; }
  QString valueText() const;
  // The trailing button; null without a link.
  IconButton* openButton() const { return openButton_; }

 private:
  QString link_;
  QLabel* label_;
  QWidget* value_;
  IconButton* openButton_ = nullptr;
};

}  // namespace vantrel
