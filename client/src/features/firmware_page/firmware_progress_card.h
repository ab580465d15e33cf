#pragma once

#include <QList>
#include <optional>
#include <string_view>

#include "features/firmware/iap_upgrade_progress.h"
#include "shared/ui/section_card.h"

class QProgressBar;

namespace vantrel {

// The translation key of a stage's label.
std::string_view stageLabelKey(IapUpgradeStage stage);

// How far an upgrade is: the current stage (once one is known), a bar, the percent and the six
// stages in their order, none of them highlighted.
class FirmwareProgressCard : public SectionCard {
  Q_OBJECT

 public:
  explicit FirmwareProgressCard(QWidget* parent = nullptr);

  void setProgress(const std::optional<IapUpgradeProgress>& progress);

  QLabel* stageLabel() const { return stage_; }
  QProgressBar* bar() const { return bar_; }
  QLabel* percentLabel() const { return percent_; }
  const QList<QLabel*>& chips() const { return chips_; }

 private:
  QLabel* stage_;
  QProgressBar* bar_;
  QLabel* percent_;
  QList<QLabel*> chips_;
};

}  // namespace vantrel
