#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "shared/change_notifier.h"

class QBoxLayout;
class QDialog;

namespace vantrel {

class AppButton;
class DeviceInfoPairCard;
class DeviceSessionView;
class PageHeader;
class Scheduler;
class SectionCard;

// The first destination: the connected board's versions, board type and run time, with a
// refresh, a restart behind a confirmation, and the way to the firmware upgrade page. It owns no
// state and redraws on every change of the session.
class OverviewPage : public QWidget {
  Q_OBJECT

 public:
  // At least this content width puts the two cards side by side.
  static constexpr int kSideBySideMinWidth = 700;

  OverviewPage(std::shared_ptr<DeviceSessionView> session, Scheduler& scheduler,
               std::function<void()> onOpenFirmware, QWidget* parent = nullptr);

  void refresh();
  // Adds a card below the device actions (the shell's support report).
  void appendCard(QWidget* card);
  // The restart confirmation, while it is open.
  QDialog* restartDialog() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void confirmRestart();
  QString descriptionFor(const char* ownKey) const;

  std::shared_ptr<DeviceSessionView> session_;
  Scheduler& scheduler_;
  std::function<void()> onOpenFirmware_;
  ListenerSubscription subscription_;

  PageHeader* header_;
  AppButton* refreshButton_;
  SectionCard* infoCard_;
  QBoxLayout* pairRow_;
  QBoxLayout* column_;
  DeviceInfoPairCard* versionCard_;
  DeviceInfoPairCard* boardCard_;
  SectionCard* actionsCard_;
  AppButton* restartButton_;
  AppButton* firmwareButton_;
};

}  // namespace vantrel
