/*
 * Draws the wizard as a vertical stepper: a card with a title, an error line and one
 * CalibrationStepRow per step of the current board type. refresh rebuilds the rows only when the
 * board type differs from the one they were built for, then hands each row its view and whether it
 * is the open step. Rows pass their StepAction's signals up through the card, the main press
 * tagged with the row's index. Each row paints its own numbered or checked circle and the
 * connector to the next one, and restyles its title only when open or active changes.
 */
#include "features/calibration/calibration_stepper_card.h"

#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "features/calibration/step_action.h"
#include "shared/ui/icons.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
constexpr int kIndicatorSize = 24;
// The circle plus a gap; rows indent their content by this width so the painted circle sits in the
// left margin.
constexpr int kIndicatorColumn = kIndicatorSize + theme::kSpaceM;
}  // namespace

CalibrationStepRow::CalibrationStepRow(int index, bool last, QWidget* parent)
    : QWidget(parent), index_(index), last_(last), title_(new QLabel), action_(new StepAction) {
  setObjectName(QStringLiteral("calibration-step-%1").arg(index));
  action_->setObjectName(QStringLiteral("calibration-step-action-%1").arg(index));
  title_->setWordWrap(true);
  title_->setMinimumHeight(kIndicatorSize);
  auto* column = new QVBoxLayout(this);
  // The last row has no bottom margin because no connector follows it.
  column->setContentsMargins(kIndicatorColumn, 0, 0, last ? 0 : theme::kSpaceL);
  column->setSpacing(theme::kSpaceS);
  column->addWidget(title_);
  column->addWidget(action_);
  // Hidden until setView opens this row.
  action_->hide();
}

void CalibrationStepRow::setView(const CalibrationStepView& view, bool open,
                                 CalibrationBoardType boardType) {
  // Restyling re-applies the style sheet; the page redraws on every sample, the style rarely
  // changes.
  const bool restyle = !styled_ || open != open_ || view.active != active_;
  // A new check mark changes only the painted circle, so it repaints without restyling the title.
  const bool repaint = restyle || view.completed != completed_;
  open_ = open;
  completed_ = view.completed;
  active_ = view.active;
  if (restyle) {
    styled_ = true;
    // Re-polish for the colour of the role first: polishing also resets the font.
    title_->setProperty("role", active_ ? QVariant() : QVariant(QStringLiteral("description")));
    title_->style()->unpolish(title_);
    title_->style()->polish(title_);
    QFont font = theme::font(theme::TextRole::body);
    font.setWeight(open ? QFont::DemiBold : QFont::Normal);
    title_->setFont(font);
  }
  title_->setText(uiTr(view.titleKey));
  // Closed bodies stay current too, so opening one never shows stale controls.
  action_->setView(view, boardType);
  action_->setVisible(open);
  if (repaint) update();
}

void CalibrationStepRow::paintEvent(QPaintEvent*) {
  const theme::ColorScheme& c = theme::colors();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The circle follows the title's top, so it moves with the title's place in the layout.
  const int top = title_->geometry().top();
  // A circle of kIndicatorSize pixels, inset by half a pixel on each side.
  const QRectF circle(0.5, top + 0.5, kIndicatorSize - 1, kIndicatorSize - 1);
  if (!last_) {
    painter.setPen(QPen(c.outlineVariant, 1));
    const qreal x = kIndicatorSize / 2.0;
    // Runs from just under the circle to the row's bottom, through the bottom margin toward the
    // next row's circle.
    painter.drawLine(QPointF(x, circle.bottom() + theme::kSpaceXs), QPointF(x, height() - 2));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(active_ ? c.primary : c.surfaceContainerHighest);
  painter.drawEllipse(circle);
  painter.setPen(active_ ? c.onPrimary : c.onSurfaceVariant);
  if (completed_) {
    painter.setFont(iconFont(16));
    painter.drawText(circle, Qt::AlignCenter, iconGlyph(AppIcon::check));
  } else {
    QFont number = theme::font(theme::TextRole::label);
    number.setWeight(QFont::DemiBold);
    painter.setFont(number);
    // Steps are numbered from 1: index 0 shows "1".
    painter.drawText(circle, Qt::AlignCenter, QString::number(index_ + 1));
  }
}

CalibrationStepperCard::CalibrationStepperCard(QWidget* parent)
    : QFrame(parent), title_(new QLabel), error_(new QLabel), steps_(new QVBoxLayout) {
  setObjectName(QStringLiteral("calibration-wizard-card"));
  setProperty("card", true);
  error_->setObjectName(QStringLiteral("calibration-wizard-error"));
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  title_->setWordWrap(true);
  error_->setProperty("role", QStringLiteral("error"));
  error_->setWordWrap(true);
  steps_->setContentsMargins(0, theme::kSpaceXs, 0, 0);
  steps_->setSpacing(0);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceL + 2, theme::kSpaceXl - 4,
                             theme::kSpaceXl - 4);
  column->setSpacing(theme::kSpaceM);
  column->addWidget(title_);
  column->addWidget(error_);
  column->addLayout(steps_);
}

StepAction* CalibrationStepperCard::openAction() const {
  // Null before the first refresh (no rows yet, openStep_ 0) or when the open step lies outside
  // the built rows.
  if (openStep_ < 0 || openStep_ >= stepCount()) return nullptr;
  return rows_[static_cast<std::size_t>(openStep_)]->action();
}

void CalibrationStepperCard::rebuild(CalibrationBoardType boardType, int count) {
  // The old rows may hold the control whose signal led here: let them go once it has returned.
  for (CalibrationStepRow* row : rows_) {
    // Detaching removes the row from the card at once, while deleteLater delays the deletion until
    // control returns to the event loop.
    row->setParent(nullptr);
    row->deleteLater();
  }
  rows_.clear();
  for (int index = 0; index < count; ++index) {
    auto* row = new CalibrationStepRow(index, index == count - 1);
    StepAction* action = row->action();
    // The index is captured by value, so each row's press reports its own step.
    connect(action, &StepAction::mainPressed, this, [this, index] { emit mainPressed(index); });
    connect(action, &StepAction::previousPressed, this, &CalibrationStepperCard::previousPressed);
    connect(action, &StepAction::boardTypeSelected, this,
            &CalibrationStepperCard::boardTypeSelected);
    steps_->addWidget(row);
    rows_.push_back(row);
  }
  builtFor_ = boardType;
}

void CalibrationStepperCard::refresh(CalibrationBoardType boardType, int openStep,
                                     const std::vector<CalibrationStepView>& views,
                                     const QString& errorText) {
  // Rows are counted from `views` only on a rebuild; later refreshes index rows_ by the position
  // in `views`, so it must have as many entries as the board type has steps.
  if (builtFor_ != boardType) rebuild(boardType, static_cast<int>(views.size()));
  openStep_ = openStep;
  title_->setText(uiTr("calibration.wizard.title"));
  error_->setText(errorText);
  // An empty text hides the label so it takes no room in the card.
  error_->setVisible(!errorText.isEmpty());
  for (std::size_t i = 0; i < views.size(); ++i) {
    rows_[i]->setView(views[i], static_cast<int>(i) == openStep, boardType);
  }
}

}  // namespace vantrel
