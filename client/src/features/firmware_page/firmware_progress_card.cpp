/*
 * Shows how far an upgrade has come. The constructor builds a stage label, a 0–100 bar with its
 * text hidden, a large percent label and a flowing row with one chip per stage. setProgress fills
 * in the current stage and percent and also re-applies every translated text, including the chip
 * labels, so calling it again refreshes the language.
 */
#include "features/firmware_page/firmware_progress_card.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <array>

#include "shared/ui/flow_layout.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// This sets the chips' order, and setProgress labels chips_ by the same index.
constexpr std::array kStages{IapUpgradeStage::erase,   IapUpgradeStage::write,
                             IapUpgradeStage::verify,  IapUpgradeStage::end,
                             IapUpgradeStage::startup, IapUpgradeStage::complete};
}  // namespace

std::string_view stageLabelKey(IapUpgradeStage stage) {
  switch (stage) {
    case IapUpgradeStage::erase:
      return "firmware.progress.stage.erase";
    case IapUpgradeStage::write:
      return "firmware.progress.stage.write";
    case IapUpgradeStage::verify:
      return "firmware.progress.stage.verify";
    case IapUpgradeStage::end:
      return "firmware.progress.stage.end";
    case IapUpgradeStage::startup:
      return "firmware.progress.stage.startup";
    case IapUpgradeStage::complete:
      return "firmware.progress.stage.complete";
  }
  // This line is reached only for a value outside the six enumerators, because every case returns.
  return "firmware.progress.stage.erase";
}

FirmwareProgressCard::FirmwareProgressCard(QWidget* parent)
    : SectionCard(QString(), QString(), new QWidget, parent),
      stage_(new QLabel),
      bar_(new QProgressBar),
      percent_(new QLabel) {
  setObjectName(QStringLiteral("firmware-progress-card"));
  stage_->setObjectName(QStringLiteral("firmware-progress-stage"));
  bar_->setObjectName(QStringLiteral("firmware-progress-bar"));
  percent_->setObjectName(QStringLiteral("firmware-progress-percent"));
  stage_->setWordWrap(true);
  // The service reports at most 90. The fixed 0–100 range leaves room for the later stages the
  // controller adds.
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  QFont percentFont = theme::font(theme::TextRole::value);
  // The percent text is 4 pixels larger than a page title.
  percentFont.setPixelSize(theme::kPageTitleSize + 4);
  percent_->setFont(percentFont);

  auto* chipRow = new QWidget;
  auto* flow = new FlowLayout(chipRow, theme::kSpaceS, theme::kSpaceS);
  flow->setContentsMargins(0, theme::kSpaceXs, 0, 0);
  const theme::ColorScheme& c = theme::colors();
  // The chips get no text here; setProgress gives each one its stage label.
  for (std::size_t i = 0; i < kStages.size(); ++i) {
    auto* chip = new QLabel;
    chip->setObjectName(QStringLiteral("firmware-stage-chip"));
    chip->setFont(theme::font(theme::TextRole::label));
    // Every chip gets the same colours, so none marks the current stage.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; "
                                       "border-radius: 8px; padding: 4px 10px; }")
                            .arg(theme::css(c.onSurfaceVariant), theme::css(c.surface),
                                 theme::css(c.outlineVariant)));
    flow->addWidget(chip);
    chips_.append(chip);
  }

  auto* layout = new QVBoxLayout(child());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme::kSpaceS);
  layout->addWidget(stage_);
  layout->addWidget(bar_);
  layout->addWidget(percent_);
  layout->addWidget(chipRow);
}

void FirmwareProgressCard::setProgress(const std::optional<IapUpgradeProgress>& progress) {
  setTitle(uiTr("firmware.progress.title"));
  // With no progress, the stage label is hidden and the bar and percent show 0.
  stage_->setVisible(progress.has_value());
  if (progress) {
    stage_->setText(uiTr("firmware.progress.currentStage",
                         {{"stage", uiTr(stageLabelKey(progress->stage())).toStdString()}}));
  }
  const int percent = progress ? progress->percent() : 0;
  bar_->setValue(percent);
  percent_->setText(QString::number(percent) + QLatin1Char('%'));
  for (std::size_t i = 0; i < kStages.size(); ++i) {
    // chips_ holds one label per entry of kStages, in the same order, so the index lines up.
    chips_.at(static_cast<qsizetype>(i))->setText(uiTr(stageLabelKey(kStages[i])));
  }
}

}  // namespace vantrel
