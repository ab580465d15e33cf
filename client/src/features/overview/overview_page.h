#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/device_session/device_info.h"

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
// state and redraws when what it shows of the session changes.
class OverviewPage : public QWidget {
  Q_OBJECT

 public:
  // At least this content width puts the two cards side by side.
  static constexpr int kSideBySideMinWidth = 700;

  OverviewPage(std::shared_ptr<DeviceSessionView> session, Scheduler& scheduler,
               std::function<void()> onOpenFirmware, QWidget* parent = nullptr);

  void refresh();
  // Full redraws so far, for tests: a session change that leaves the page as it is redraws nothing.
  int refreshCount() const { return refreshCount_; }
  // Adds a card below the device actions (the shell's support report).
  void appendCard(QWidget* card);
  // The restart confirmation, while it is open.
  QDialog* restartDialog() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // What the page shows of the session.
  struct Shown {
    bool connected = false;
    bool loading = false;
    bool ready = false;
    std::optional<DeviceInfo> info;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  Shown currentlyShown() const;
  // The session notifies for every sample while polling; none of them changes this page.
  void refreshIfChanged();
  void confirmRestart();
  QString descriptionFor(const char* ownKey) const;

  std::shared_ptr<DeviceSessionView> session_;
  Scheduler& scheduler_;
  std::function<void()> onOpenFirmware_;
  ListenerSubscription subscription_;
  std::optional<Shown> shown_;
  int refreshCount_ = 0;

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
