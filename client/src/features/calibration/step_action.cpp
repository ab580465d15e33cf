/*
 * Fills the body of one calibration wizard step from a CalibrationStepView. The constructor builds
 * one column of description, image frame, board type selector and a button row. setView is then
 * called for each step, and it shows, hides and relabels those same widgets rather than rebuilding
 * them. The children's clicks and choices are passed on as this widget's own signals, so a caller
 * connects to StepAction without reaching into its children.
 */
#include "features/calibration/step_action.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/calibration/board_type_selector.h"
#include "features/calibration/step_image_frame.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

StepAction::StepAction(QWidget* parent)
    : QWidget(parent),
      description_(new QLabel),
      image_(new StepImageFrame),
      selector_(new BoardTypeSelector),
      previous_(new AppButton(ButtonKind::outlined, AppIcon::arrowBack, QString())),
      main_(new AppButton(ButtonKind::filled, AppIcon::check, QString())) {
  previous_->setObjectName(QStringLiteral("calibration-step-previous-button"));
  main_->setObjectName(QStringLiteral("calibration-step-main-button"));
  description_->setObjectName(QStringLiteral("calibration-step-description"));
  description_->setWordWrap(true);
  description_->setProperty("role", QStringLiteral("description"));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(theme::kSpaceS);
  buttons->addWidget(previous_);
  buttons->addWidget(main_);
  // The stretch after the two buttons keeps both at their natural width on the left instead of
  // spreading them across the row.
  buttons->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, theme::kSpaceXs, 0, theme::kSpaceS);
  column->setSpacing(theme::kSpaceL);
  column->addWidget(description_);
  column->addWidget(image_, 0, Qt::AlignLeft);
  column->addWidget(selector_);
  column->addLayout(buttons);

  connect(main_, &QPushButton::clicked, this, &StepAction::mainPressed);
  connect(previous_, &QPushButton::clicked, this, &StepAction::previousPressed);
  connect(selector_, &BoardTypeSelector::boardTypeSelected, this, &StepAction::boardTypeSelected);
}

void StepAction::setView(const CalibrationStepView& view, CalibrationBoardType boardType) {
  description_->setText(uiTr(view.descriptionKey));
  image_->setVisible(view.image.has_value());
  // With no picture the frame is only hidden and setImage is not called, so the frame still holds
  // the last picture it was given.
  if (view.image) image_->setImage(*view.image);
  // Called on every setView because setImage returns early for an unchanged path, so a language
  // change would otherwise not reach the failure text.
  image_->retranslate();
  selector_->setVisible(view.hasBoardTypeSelector);
  selector_->setBoardType(boardType);
  previous_->setVisible(view.hasPreviousButton);
  // The back label is set again on each call, so calling setView after a language change also
  // relabels this button.
  previous_->setLabel(uiTr("calibration.wizard.previous"));
  main_->setLabel(uiTr(view.buttonKey));
  main_->setEnabled(view.buttonEnabled);
}

}  // namespace vantrel
