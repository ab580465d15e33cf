#include "features/shell/app_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "features/serial_connection/serial_connection_controller.h"
#include "features/shell/device_session_view.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/shell_pages.h"
#include "features/shell/top_bar.h"

namespace vantrel {

namespace {
constexpr int kQcUnlockTaps = 10;
}

AppShell::AppShell(AppShellConfig config, QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      rail_(new NavigationRail([this](int position) { selectRailPosition(position); })),
      topBar_(new TopBar(config_.serialController, config_.session, *config_.scheduler,
                         config_.currentLocale, config_.locales, config_.onLocaleChanged)),
      pageArea_(new QWidget),
      pageLayout_(new QVBoxLayout(pageArea_)) {
  setObjectName(QStringLiteral("app-shell"));
  setAttribute(Qt::WA_StyledBackground);
  pageArea_->setObjectName(QStringLiteral("app-page-area"));
  pageLayout_->setContentsMargins(0, 0, 0, 0);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(topBar_);
  content->addWidget(pageArea_, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(rail_);
  row->addLayout(content, 1);

  // Every change of the session may lock or unlock the rail.
  sessionSubscription_ = config_.session->subscribe([this] { refresh(); });
  refresh();
}

AppShell::~AppShell() = default;

void AppShell::setCurrentLocale(const AppLocale& locale) {
  config_.currentLocale = locale;
  topBar_->setCurrentLocale(locale);
  refresh();
}

bool AppShell::isBootloaderMode() const {
  const auto& info = config_.session->deviceInfo();
  return info && info->runMode() == DeviceRunMode::bootloader;
}

void AppShell::selectRailPosition(int position) {
  const std::vector<int> visible = visibleDestinations(qcUnlocked_);
  if (position < 0 || position >= static_cast<int>(visible.size())) return;
  const int index = visible[static_cast<std::size_t>(position)];
  if (!destinationAllowedInCurrentMode(index, isBootloaderMode())) return;
  selection_.selectedDestination = index;
  selection_.showFirmwareUpgrade = false;
  refresh();
}

void AppShell::handleQcLogoTap() {
  if (qcUnlocked_) return;
  ++qcLogoTapCount_;
  if (qcLogoTapCount_ >= kQcUnlockTaps) {
    qcUnlocked_ = true;
    refresh();
  }
}

void AppShell::openFirmwareUpgrade() {
  selection_.showFirmwareUpgrade = true;
  refresh();
}

void AppShell::openDownloads() {
  selection_.selectedDestination = destination::kDownload;
  selection_.showFirmwareUpgrade = false;
  refresh();
}

void AppShell::refresh() {
  const bool bootloader = isBootloaderMode();
  selection_ = ensureBootloaderNavigation(selection_, bootloader);
  const std::vector<int> visible = visibleDestinations(qcUnlocked_);
  const auto found = std::find(visible.begin(), visible.end(), selection_.selectedDestination);
  const int position = found == visible.end() ? 0 : static_cast<int>(found - visible.begin());
  rail_->setEntries(visible, position, [bootloader](int index) {
    return !destinationAllowedInCurrentMode(index, bootloader);
  });
  showPage();
}

void AppShell::showPage() {
  // The firmware flag only matters on the overview destination.
  ShellSelection wanted = selection_;
  if (wanted.selectedDestination != destination::kOverview) wanted.showFirmwareUpgrade = false;
  if (page_ && wanted == pageSelection_) return;
  if (page_) {
    // Deleted later: the request may come from a button of the page being replaced.
    page_->hide();
    pageLayout_->removeWidget(page_);
    page_->deleteLater();
  }
  ShellPageContext context{config_.serialController,          config_.session,
                           config_.sessionController,         config_.scheduler,
                           [this] { openFirmwareUpgrade(); }, [this] { openDownloads(); },
                           [this] { handleQcLogoTap(); }};
  page_ = createDestinationPage(wanted.selectedDestination, wanted.showFirmwareUpgrade, context);
  pageSelection_ = wanted;
  pageLayout_->addWidget(page_);
}

void AppShell::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
