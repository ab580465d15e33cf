/*
 * Shows one step picture from the application resources in a rounded frame, scaled down to fit
 * kMaxImageSize with its proportions kept. When the resource cannot be loaded, the picture label
 * is hidden and an error label is shown in its place. setImage loads the picture and remembers its
 * path. retranslate only sets the error text, so it can be called on every language change.
 */
#include "features/calibration/step_image_frame.h"

#include <QPixmap>
#include <QVBoxLayout>

#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

StepImageFrame::StepImageFrame(QWidget* parent)
    : QFrame(parent), image_(new QLabel), failure_(new QLabel) {
  setObjectName(QStringLiteral("calibration-step-image"));
  const theme::ColorScheme& c = theme::colors();
  setStyleSheet(QStringLiteral("QFrame#calibration-step-image { background: %1; border: 1px solid "
                               "%2; border-radius: %3px; }")
                    .arg(theme::css(c.windowBackground), theme::css(c.outlineVariant))
                    .arg(theme::kTileRadius));
  image_->setAlignment(Qt::AlignCenter);
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setWordWrap(true);
  failure_->setProperty("role", QStringLiteral("error"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceM, theme::kSpaceM, theme::kSpaceM, theme::kSpaceM);
  column->addWidget(image_);
  column->addWidget(failure_);
  // The frame hugs the picture instead of stretching across the card.
  setMaximumWidth(kMaxImageSize.width() + 2 * theme::kSpaceM);
  // The fixed vertical policy keeps the frame as tall as its contents, and the maximum width above
  // keeps it from growing wider than the largest scaled picture plus its margins.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  failure_->hide();
}

void StepImageFrame::setImage(const std::string& assetPath) {
  // A repeated path does nothing, so showing the same step again neither reloads nor rescales its
  // picture.
  if (assetPath == assetPath_) return;
  assetPath_ = assetPath;
  // The asset path is looked up in Qt's resource system under ":/", so "assets/x.png" is read from
  // ":/assets/x.png".
  QPixmap picture(QStringLiteral(":/") + toQString(assetPath));
  loaded_ = !picture.isNull();
  if (loaded_) {
    image_->setPixmap(picture.scaled(kMaxImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    image_->clear();
  }
  // Exactly one of the two labels is visible: the picture when it loaded, otherwise the error
  // text.
  image_->setVisible(loaded_);
  failure_->setVisible(!loaded_);
  retranslate();
}

void StepImageFrame::retranslate() {
  failure_->setText(uiTr("calibration.imageLoadFailure"));
}

}  // namespace vantrel
