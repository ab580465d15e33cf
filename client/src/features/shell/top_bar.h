#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_connection_state.h"
#include "i18n/app_locale.h"
#include "i18n/user_message.h"
#include "shared/change_notifier.h"

class QBoxLayout;
class QLabel;

namespace vantrel {

class AppButton;
class DeviceSessionView;
class ElidedLabel;
class LanguageMenu;
class Scheduler;
class SerialConnectionController;
class StatusPill;

// The bar above every page: the application title with the status pills (run mode, notice and,
// while there is one, the device and link errors), and the actions tile (connection status,
// connect/disconnect, language). From 980 pixels on the two blocks share one row; below that
// the identity block stands above the actions.
class TopBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSingleRowMinWidth = 980;
  static constexpr int kPillMaxWidth = 300;

  TopBar(std::shared_ptr<SerialConnectionController> serialController,
         std::shared_ptr<DeviceSessionView> session, Scheduler& scheduler, AppLocale currentLocale,
         std::vector<AppLocale> locales, std::function<void(const AppLocale&)> onLocaleChanged,
         QWidget* parent = nullptr);

  void setCurrentLocale(const AppLocale& locale);
  // Redraws from the controllers' current state.
  void refresh();
  // How many times the bar has redrawn (the controllers notify far more often than what it shows
  // changes; it redraws only then).
  int refreshCount() const { return refreshCount_; }
  // Whether identity and actions share one row (wide) or stand one above the other.
  bool isSingleRow() const;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What the bar shows, as the controllers tell it.
  struct Shown {
    std::string runModeKey;
    std::string noticeKey;
    std::optional<std::string> deviceError;
    std::optional<UserMessage> deviceErrorMessage;
    std::optional<std::string> linkError;
    std::optional<UserMessage> linkErrorMessage;
    std::optional<UserMessage> linkErrorHint;
    SerialConnectionState state = SerialConnectionState::disconnected;

    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown currentlyShown() const;
  void refreshIfChanged();
  void handleConnectButton();
  void openLinkHealth();
  void arrange();

  std::shared_ptr<SerialConnectionController> serialController_;
  std::shared_ptr<DeviceSessionView> session_;
  Scheduler& scheduler_;
  ListenerSubscription serialSubscription_;
  ListenerSubscription sessionSubscription_;
  std::optional<Shown> shown_;
  int refreshCount_ = 0;

  QBoxLayout* row_;
  ElidedLabel* title_;
  StatusPill* runModePill_;
  StatusPill* noticePill_;
  StatusPill* deviceErrorPill_;
  StatusPill* linkErrorPill_;
  QLabel* linkErrorHint_;
  QFrame* actions_;
  StatusPill* connectionPill_;
  AppButton* connectButton_;
  LanguageMenu* languageMenu_;
};

}  // namespace vantrel
