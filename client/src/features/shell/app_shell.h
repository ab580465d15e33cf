#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "features/shell/shell_destinations.h"
#include "i18n/app_locale.h"
#include "shared/change_notifier.h"

class QVBoxLayout;

namespace vantrel {

class DeviceSessionController;
class DeviceSessionView;
class NavigationRail;
class Scheduler;
class SerialConnectionController;
class TopBar;

// What the application root gives the shell.
struct AppShellConfig {
  std::shared_ptr<SerialConnectionController> serialController;
  std::shared_ptr<DeviceSessionView> session;
  std::shared_ptr<DeviceSessionController> sessionController;
  Scheduler* scheduler = nullptr;
  AppLocale currentLocale = AppLocale::zhCN();
  std::vector<AppLocale> locales;
  std::function<void(const AppLocale&)> onLocaleChanged;
};

// The home screen: the navigation rail at the left, the top bar, and below it the page of the
// selected destination, which is the only page that exists. While the board runs its bootloader
// the rail is locked to the overview (showing the firmware upgrade page) and the download page.
// Pages redraw their texts when they receive QEvent::LanguageChange.
class AppShell : public QWidget {
  Q_OBJECT

 public:
  explicit AppShell(AppShellConfig config, QWidget* parent = nullptr);
  ~AppShell() override;

  // A new locale from the root; the texts follow through QEvent::LanguageChange.
  void setCurrentLocale(const AppLocale& locale);

  int selectedDestination() const { return selection_.selectedDestination; }
  bool showFirmwareUpgrade() const { return selection_.showFirmwareUpgrade; }
  bool qcUnlocked() const { return qcUnlocked_; }
  bool isBootloaderMode() const;
  // Selecting the entry at this rail position, as a click on it does.
  void selectRailPosition(int position);
  // A tap on the about page's logo; the tenth unlocks the QC information entry for good.
  void handleQcLogoTap();

  NavigationRail* rail() const { return rail_; }
  TopBar* topBar() const { return topBar_; }
  QWidget* currentPage() const { return page_; }

  // Redraws: applies the bootloader lock, updates the rail and replaces the page when the
  // destination changed.
  void refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void openFirmwareUpgrade();
  void openDownloads();
  void showPage();

  AppShellConfig config_;
  ShellSelection selection_;
  bool qcUnlocked_ = false;
  int qcLogoTapCount_ = 0;
  ListenerSubscription sessionSubscription_;

  NavigationRail* rail_;
  TopBar* topBar_;
  QWidget* pageArea_;
  QVBoxLayout* pageLayout_;
  QPointer<QWidget> page_;
  // What the current page was made for, so a redraw keeps it unless that changed.
  ShellSelection pageSelection_{-1, false};
};

}  // namespace vantrel
