#pragma once

#include <memory>

#include "shared/async/scheduler.h"
#include "shared/change_notifier.h"
#include "shared/ui/save_file_chooser.h"
#include "shared/ui/section_card.h"

class QLabel;

namespace vantrel {

class AppButton;
class SupportReportController;

// The overview's support report: what the file holds, one button that asks where to save it and
// writes it, and where it went or why it could not be written.
class SupportReportCard : public SectionCard {
  Q_OBJECT

 public:
  SupportReportCard(std::shared_ptr<SupportReportController> report, Scheduler& scheduler,
                    SaveFileChooser chooseFile, QWidget* parent = nullptr);

  void refresh();

  AppButton* saveButton() const { return button_; }
  QLabel* statusLabel() const { return status_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void save();

  std::shared_ptr<SupportReportController> report_;
  Scheduler& scheduler_;
  SaveFileChooser chooseFile_;
  ListenerSubscription subscription_;
  AppButton* button_;
  QLabel* status_;
};

}  // namespace vantrel
