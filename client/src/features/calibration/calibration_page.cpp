/*
 * Drives the calibration wizard over a DeviceSessionController shared with the rest of the
 * application. The page keeps the wizard's own position in state_ and a snapshot, shown_, of the
 * session values it last drew; session notifications redraw only when that snapshot differs.
 * pressMain either moves state_ locally or starts a session operation on the scheduler, and the
 * outcome returns through finishStepOperation, guarded by a QPointer and by the wizard generation
 * at start. Choosing another board type resets the session's calibration progress and starts the
 * wizard over.
 */
#include "features/calibration/calibration_page.h"

#include <QEvent>
#include <QVBoxLayout>
#include <vector>

#include "features/calibration/calibration_data_card.h"
#include "features/calibration/calibration_step_view.h"
#include "features/calibration/calibration_stepper_card.h"
#include "features/calibration/connection_banner.h"
#include "features/device_session/device_session_controller.h"
#include "platform/desktop_url_launcher.h"
#include "shared/async/ignoring_failure.h"
#include "shared/async/scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// The default branch covers the second black half and any other step; pressMain only reaches this
// for steps other than prepare, save and complete.
Task<void> captureFor(DeviceSessionController& session, CalibrationWizardStep step) {
  switch (step) {
    case CalibrationWizardStep::white:
      return session.captureWhiteCalibration();
    case CalibrationWizardStep::black:
      return session.captureBlackCalibration();
    case CalibrationWizardStep::blackFirstHalf:
      return session.captureBlackCalibrationFirstHalf();
    default:
      return session.captureBlackCalibrationSecondHalf();
  }
}
}  // namespace

CalibrationPage::CalibrationPage(std::shared_ptr<DeviceSessionController> session,
                                 Scheduler& scheduler, std::shared_ptr<UrlLauncher> launcher,
                                 QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      scheduler_(scheduler),
      launcher_(launcher ? std::move(launcher) : desktopUrlLauncher()),
      videoButton_(new AppButton(ButtonKind::outlined, AppIcon::playArrow, QString())),
      banner_(new ConnectionBanner),
      dataCard_(new CalibrationDataCard),
      stepper_(new CalibrationStepperCard) {
  setObjectName(QStringLiteral("calibration-page"));
  videoButton_->setObjectName(QStringLiteral("calibration-teaching-video-button"));
  header_ = new PageHeader(QString(), QString(), videoButton_);

  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceL);
  column->addWidget(header_);
  column->addWidget(banner_);
  column->addWidget(dataCard_);
  column->addWidget(stepper_);
  column->addStretch(1);

  connect(videoButton_, &QPushButton::clicked, this, [this] {
    // A launcher that fails is not reported: nothing would be shown either way.
    openUrl(*launcher_, teachingVideoUrl().toString(QUrl::FullyEncoded).toStdString());
  });
  connect(dataCard_->readButton(), &QPushButton::clicked, this, [this] {
    // A failed read shows through the session's calibration error.
    scheduler_.spawn(ignoringFailure(session_->queryCalibrationData()),
                     "while reading the calibration data");
  });
  // The stepper only reports presses; every change of the wizard happens in this page.
  connect(stepper_, &CalibrationStepperCard::mainPressed, this, &CalibrationPage::pressMain);
  // Going back is purely local: no session call, only the wizard state and a redraw.
  connect(stepper_, &CalibrationStepperCard::previousPressed, this, [this] {
    state_.goToPreviousStep();
    refresh();
  });
  connect(stepper_, &CalibrationStepperCard::boardTypeSelected, this,
          &CalibrationPage::setBoardType);
  // Notifications can repeat with nothing new, so they go through the snapshot comparison rather
  // than straight to refresh.
  subscription_ = session_->subscribe([this] { refreshIfChanged(); });
  refresh();
}

CalibrationPage::~CalibrationPage() = default;

QUrl CalibrationPage::teachingVideoUrl() {
  // A fixed address given by the build.
  return QUrl(QStringLiteral(VANTREL_TEACHING_VIDEO_URL));
}

CalibrationBoardType CalibrationPage::boardType() const {
  // The type comes from the wizard state, which is also given the connected device's information.
  return state_.boardType(session_->deviceInfo());
}

CalibrationPage::Shown CalibrationPage::currentlyShown() const {
  return {calibrationProgressOf(*session_), session_->deviceInfo(),
          session_->isLoadingCalibration(), session_->calibrationData()};
}

// Before the first refresh shown_ is empty, so any notification then redraws in full.
void CalibrationPage::refreshIfChanged() {
  if (shown_ && *shown_ == currentlyShown()) return;
  refresh();
}

void CalibrationPage::refresh() {
  ++refreshCount_;
  // The snapshot is taken first, so the next comparison is against exactly what this redraw used.
  shown_ = currentlyShown();
  const CalibrationProgress progress = shown_->progress;
  const CalibrationBoardType type = boardType();
  header_->setTitle(uiTr("calibration.title"));
  videoButton_->setLabel(uiTr("calibration.teachingVideo"));
  banner_->setReady(progress.ready);

  // One error text feeds both the data card and the stepper.
  const QString errorText = showsInlineCalibrationError(progress)
                                ? uiMessage(progress.errorUserMessage, *progress.errorMessage)
                                : QString();
  dataCard_->refresh(progress.ready, session_->isLoadingCalibration(), errorText,
                     session_->calibrationData());

  std::vector<CalibrationStepView> views;
  // One view per step in the current board type's step list.
  const int count = static_cast<int>(calibrationWizardSteps(type).size());
  for (int index = 0; index < count; ++index) {
    views.push_back(calibrationStepView(type, index, state_, progress));
  }
  stepper_->refresh(type, state_.openStep(type), views, errorText);
}

void CalibrationPage::pressMain(int index) {
  const CalibrationBoardType type = boardType();
  const auto steps = calibrationWizardSteps(type);
  // A press for an index outside the current type's steps is ignored.
  if (index < 0 || index >= static_cast<int>(steps.size())) return;
  switch (const CalibrationWizardStep step = steps[static_cast<std::size_t>(index)]) {
    case CalibrationWizardStep::prepare:
      state_.startCalibration();
      refresh();
      break;
    case CalibrationWizardStep::save:
      confirmSave(index);
      break;
    case CalibrationWizardStep::complete:
      state_.returnToEntry();
      refresh();
      break;
    default:
      // Capture steps run asynchronously; their result comes back through finishStepOperation.
      startStepOperation(index, captureFor(*session_, step));
      break;
  }
}

void CalibrationPage::startStepOperation(int index, Task<void> operation) {
  // The generation is taken now, so a result that arrives after the wizard has started over is
  // recognised as stale.
  scheduler_.spawn(runStepOperation(std::move(operation), QPointer<CalibrationPage>(this), index,
                                    state_.generation()),
                   "while calibrating");
}

Task<void> CalibrationPage::runStepOperation(Task<void> operation, QPointer<CalibrationPage> page,
                                             int index, std::uint64_t generation) {
  // The session keeps a failure in its calibration error; here only the outcome matters.
  bool succeeded = true;
  // Any exception counts as failure; the session keeps the message.
  try {
    co_await std::move(operation);
  } catch (...) {
    succeeded = false;
  }
  // If the page was destroyed while the operation ran, the outcome is dropped.
  if (page) page->finishStepOperation(index, generation, succeeded);
}

void CalibrationPage::finishStepOperation(int index, std::uint64_t generation, bool succeeded) {
  // A board type chosen meanwhile started the wizard over; this result belongs to the old run.
  if (generation != state_.generation()) return;
  const CalibrationBoardType type = boardType();
  const auto steps = calibrationWizardSteps(type);
  // A step index past the current list is dropped rather than read out of range.
  if (index >= static_cast<int>(steps.size())) return;
  const CalibrationWizardStep step = steps[static_cast<std::size_t>(index)];
  if (!succeeded) {
    // A failed save opens nothing here; a failed capture may open the refusal dialog.
    if (step != CalibrationWizardStep::save) showCaptureError(index);
    return;
  }
  if (step == CalibrationWizardStep::save) {
    state_.markSaved(type);
  } else {
    state_.markCaptured(step, type);
  }
  refresh();
}

// Saving starts only when the dialog is confirmed, and cancelling does nothing. The save runs
// through startStepOperation, so its outcome arrives as the save step in finishStepOperation.
void CalibrationPage::confirmSave(int index) {
  auto* dialog = new AppDialog(uiTr("calibration.confirmSave.title"),
                               uiTr("calibration.confirmSave.content"), this);
  dialog->setObjectName(QStringLiteral("calibration-save-dialog"));
  dialog->addAction(uiTr("calibration.confirmSave.cancel"), ButtonKind::text, false);
  dialog->addAction(uiTr("calibration.confirmSave.confirm"), ButtonKind::filled, true);
  connect(dialog, &AppDialog::answered, this, [this, index](bool confirmed) {
    if (confirmed) startStepOperation(index, session_->saveCalibrationData());
  });
  dialog->open();
}

void CalibrationPage::showCaptureError(int index) {
  const auto& message = session_->calibrationErrorUserMessage();
  if (!isCaptureRefusal(message)) return;  // shown inline instead
  auto* dialog =
      new AppDialog(uiTr("calibration.overexposedDialog.title"), uiMessage(message, {}), this);
  dialog->setObjectName(QStringLiteral("calibration-overexposed-dialog"));
  dialog->addAction(uiTr("calibration.overexposedDialog.confirm"), ButtonKind::text, true);
  // The step is marked as failed only once the dialog is acknowledged, then the wizard is redrawn.
  connect(dialog, &AppDialog::answered, this, [this, index] {
    state_.setErrorStep(index);
    refresh();
  });
  dialog->open();
}

void CalibrationPage::setBoardType(CalibrationBoardType type) {
  const CalibrationBoardType current = boardType();
  // The selector emits on every click, so re-clicking the current type must not reset the
  // session's progress.
  if (type == current) return;
  // The session is reset before the wizard state, which is given the old type as well as the new
  // one.
  session_->resetCalibrationProgress();
  state_.chooseBoardType(type, current);
  refresh();
}

QDialog* CalibrationPage::saveDialog() const {
  // Returns the first child dialog with this name, or null when there is none.
  return findChild<QDialog*>(QStringLiteral("calibration-save-dialog"));
}

QDialog* CalibrationPage::overexposureDialog() const {
  return findChild<QDialog*>(QStringLiteral("calibration-overexposed-dialog"));
}

void CalibrationPage::changeEvent(QEvent* event) {
  // A language switch redraws everything, since every text is set in refresh.
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
