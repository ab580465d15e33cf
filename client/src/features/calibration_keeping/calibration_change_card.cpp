/*
 * Shows the UpgradeCalibrationGuard's notice as a card. It has a title and message chosen by the
 * notice's name, and a grid of eight channels by four rows: background and line values, each
 * before and after the upgrade. The constructor builds the grid once and subscribes to the guard.
 * refresh then fills the same labels from the guard's notice and its before and after values. It
 * runs at construction, on every change the guard announces and on a language change. Both buttons
 * dismiss the notice through the guard; the open button also runs the callback given to the
 * constructor.
 */
#include "features/calibration_keeping/calibration_change_card.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/style_role.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// Background before, background after, line before, line after.
constexpr std::array<const char*, 4> kRowKeys = {
    "firmwareCalibration.backgroundBefore", "firmwareCalibration.backgroundAfter",
    "firmwareCalibration.lineBefore", "firmwareCalibration.lineAfter"};

// Formats one channel of the before or after data, or a dash when that data is absent; `line`
// picks the line values, otherwise the background ones. The callers only pass channels 0 to
// kChannels - 1.
QString valueText(const std::optional<CalibrationData>& data, bool line, std::size_t channel) {
  if (!data) return QStringLiteral("—");
  return QString::number(line ? data->line()[channel] : data->background()[channel]);
}

}  // namespace

CalibrationChangeCard::CalibrationChangeCard(std::shared_ptr<UpgradeCalibrationGuard> guard,
                                             std::function<void()> openCalibration, QWidget* parent)
    : QFrame(parent),
      guard_(std::move(guard)),
      title_(new QLabel),
      message_(new QLabel),
      table_(new QWidget),
      openWizard_(new AppButton(ButtonKind::filled, AppIcon::tune, QString())),
      dismiss_(new AppButton(ButtonKind::text, AppIcon::close, QString())) {
  setObjectName(QStringLiteral("firmware-calibration-card"));
  setProperty("card", true);
  title_->setObjectName(QStringLiteral("firmware-calibration-title"));
  message_->setObjectName(QStringLiteral("firmware-calibration-message"));
  table_->setObjectName(QStringLiteral("firmware-calibration-table"));
  openWizard_->setObjectName(QStringLiteral("firmware-calibration-open-wizard"));
  dismiss_->setObjectName(QStringLiteral("firmware-calibration-dismiss"));
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  title_->setWordWrap(true);
  message_->setProperty("role", QStringLiteral("description"));
  message_->setWordWrap(true);

  auto* grid = new QGridLayout(table_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(theme::kSpaceM);
  grid->setVerticalSpacing(theme::kSpaceS);
  // The headers fill row 0 from column 1, leaving column 0 for the row labels; channel 0 is headed
  // "CH1".
  for (int channel = 0; channel < kChannels; ++channel) {
    auto* header = new QLabel(QStringLiteral("CH%1").arg(channel + 1));
    header->setFont(theme::font(theme::TextRole::label));
    header->setProperty("role", QStringLiteral("description"));
    header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(header, 0, channel + 1);
  }
  // A value's grid row is row + 1 because row 0 holds the headers. Rows follow kRowKeys: rows 0
  // and 1 are background before and after, rows 2 and 3 are line before and after.
  for (int row = 0; row < kRows; ++row) {
    rowLabels_[row] = new QLabel;
    rowLabels_[row]->setFont(theme::font(theme::TextRole::label));
    rowLabels_[row]->setProperty("role", QStringLiteral("description"));
    grid->addWidget(rowLabels_[row], row + 1, 0);
    for (int channel = 0; channel < kChannels; ++channel) {
      auto* value = new QLabel;
      // The name carries the row and the channel index. For example, the line-after value of CH3
      // is "firmware-calibration-value-3-2".
      value->setObjectName(
          QStringLiteral("firmware-calibration-value-%1-%2").arg(row).arg(channel));
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      values_[row][channel] = value;
      grid->addWidget(value, row + 1, channel + 1);
    }
  }
  // The stretch in the column after the last channel (column 9) keeps the value columns packed to
  // the left.
  grid->setColumnStretch(kChannels + 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(theme::kSpaceM);
  buttons->addWidget(openWizard_);
  buttons->addWidget(dismiss_);
  buttons->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceL + 2, theme::kSpaceXl - 4,
                             theme::kSpaceXl - 4);
  column->setSpacing(theme::kSpaceM);
  column->addWidget(title_);
  column->addWidget(message_);
  column->addWidget(table_);
  column->addLayout(buttons);

  // The guard is dismissed before the callback runs, and its notification reruns refresh, which
  // hides the card. The callback is moved into the lambda and may be empty.
  connect(openWizard_, &QPushButton::clicked, this, [this, open = std::move(openCalibration)] {
    guard_->dismiss();
    if (open) open();
  });
  connect(dismiss_, &QPushButton::clicked, this, [this] { guard_->dismiss(); });
  // Every change the guard announces reruns refresh, including the start and end of each read,
  // since setReading notifies too.
  guardSubscription_ = guard_->subscribe([this] { refresh(); });
  // The first refresh hides the card at once when the guard has no notice.
  refresh();
}

void CalibrationChangeCard::refresh() {
  const UpgradeCalibrationGuard& guard = *guard_;
  const CalibrationKeepNotice notice = guard.notice();
  setVisible(notice != CalibrationKeepNotice::none);
  // Returning here leaves the old texts in the hidden labels; the next refresh that finds a notice
  // rewrites them all.
  if (notice == CalibrationKeepNotice::none) return;
  // The translation keys are built from the notice's name. For example, changed uses
  // "firmwareCalibration.title.changed" and "firmwareCalibration.message.changed".
  const std::string name(calibrationKeepNoticeName(notice));
  title_->setText(uiTr("firmwareCalibration.title." + name));
  message_->setText(uiTr("firmwareCalibration.message." + name));
  const bool afterUpgrade = isAfterUpgradeNotice(notice);
  const std::optional<CalibrationData>& before = guard.before();
  const std::optional<CalibrationData>& after = guard.after();
  // The grid is hidden only when neither a before nor an after value set exists.
  table_->setVisible(before || after);
  for (int row = 0; row < kRows; ++row) {
    const bool line = row >= 2;
    const bool afterRow = row % 2 == 1;
    // Before the write there is nothing after it yet.
    const bool shown = !afterRow || afterUpgrade;
    rowLabels_[row]->setText(uiTr(kRowKeys[row]));
    rowLabels_[row]->setVisible(shown);
    for (int channel = 0; channel < kChannels; ++channel) {
      const auto index = static_cast<std::size_t>(channel);
      QLabel* value = values_[row][channel];
      value->setVisible(shown);
      value->setText(valueText(afterRow ? after : before, line, index));
      // A value is marked only in an after row and only when both sets exist. The comparison is
      // made on the formatted texts. For example, if background CH1 goes from 120 to 0, the after
      // value turns bold in the error role, and the before row stays normal.
      const bool differs = afterRow && before && after &&
                           valueText(before, line, index) != valueText(after, line, index);
      QFont font = theme::font(theme::TextRole::body);
      font.setWeight(differs ? QFont::Bold : QFont::Normal);
      value->setFont(font);
      setStyleRole(*value, differs ? QStringLiteral("error") : QString());
    }
  }
  openWizard_->setLabel(uiTr("firmwareCalibration.openWizard"));
  // The wizard button shows only for the after-upgrade notices: changed, cleared and
  // readFailedAfter.
  openWizard_->setVisible(afterUpgrade);
  dismiss_->setLabel(uiTr("firmwareCalibration.dismiss"));
}

void CalibrationChangeCard::changeEvent(QEvent* event) {
  // On a language change every text is rebuilt by refresh before the event goes on to QFrame.
  if (event->type() == QEvent::LanguageChange) refresh();
  QFrame::changeEvent(event);
}

}  // namespace vantrel
