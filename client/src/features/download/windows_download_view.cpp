/*
 * Shows the official download page in a web view that comes from a separately loaded library, and
 * falls back to a panel with an open-in-browser button. A stacked layout holds three panels:
 * starting, web and unavailable. redraw picks one from three flags, and unavailable takes
 * precedence over not-ready. The constructor builds the panels and posts setUp to the scheduler.
 * setUp loads the library, creates the web content with callbacks into this view and starts the
 * load. The link policy judges navigations and bridge messages, and approved addresses go to the
 * launcher.
 */
#include "features/download/windows_download_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "features/download/download_link_policy.h"
#include "features/download/download_scripts.h"
#include "features/download/download_web_content.h"
#include "features/download/download_web_view_library.h"
#include "features/download/official_download_page.h"
#include "platform/desktop_url_launcher.h"
#include "shared/async/scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/spinner.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

constexpr int kRingSize = 36;
constexpr int kUnavailableIconSize = 42;

// The child sits in one grid cell aligned to the centre, so the holder can grow while the child
// keeps its own size.
QWidget* centred(QWidget* child) {
  auto* holder = new QWidget;
  auto* layout = new QGridLayout(holder);
  layout->addWidget(child, 0, 0, Qt::AlignCenter);
  return holder;
}

}  // namespace

// Any other platform name, including an empty one, is taken to host web views.
bool platformHostsWebViews(const QString& platformName) {
  return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

WindowsDownloadView::WindowsDownloadView(Scheduler& scheduler, DownloadPageOptions options,
                                         QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      stack_(new QStackedLayout(this)),
      startingPanel_(centred(new Spinner(kRingSize))),
      webPanel_(new QWidget),
      loadingRing_(new Spinner(kRingSize)) {
  setObjectName(QStringLiteral("download-view"));
  // Defaults are filled in after the move, so an empty page or a missing launcher from the caller
  // is replaced before any use.
  if (options_.officialPage.isEmpty()) options_.officialPage = officialDownloadPage();
  if (!options_.launcher) options_.launcher = desktopUrlLauncher();
  startingPanel_->setObjectName(QStringLiteral("download-starting"));
  webPanel_->setObjectName(QStringLiteral("download-web-panel"));
  loadingRing_->setObjectName(QStringLiteral("download-loading-ring"));
  auto* webLayout = new QGridLayout(webPanel_);
  webLayout->setContentsMargins(0, 0, 0, 0);
  webLayout->addWidget(loadingRing_, 0, 0, Qt::AlignCenter);
  // This must run before redraw, which writes into the label and button this call creates.
  unavailablePanel_ = makeUnavailablePanel();
  stack_->addWidget(startingPanel_);
  stack_->addWidget(webPanel_);
  stack_->addWidget(unavailablePanel_);

  // The web engine's start takes a moment: the ring shows first.
  QPointer<WindowsDownloadView> self(this);
  // The QPointer makes the posted call do nothing if the view was destroyed before the scheduler
  // ran it.
  scheduler.post([self] {
    if (self) self->setUp();
  });
  redraw();
}

WindowsDownloadView::~WindowsDownloadView() = default;

QWidget* WindowsDownloadView::makeUnavailablePanel() {
  auto* icon = new QLabel(iconGlyph(AppIcon::cloudOff));
  icon->setFont(iconFont(kUnavailableIconSize));
  icon->setAlignment(Qt::AlignCenter);
  icon->setProperty("role", QStringLiteral("description"));
  unavailableText_ = new QLabel;
  unavailableText_->setObjectName(QStringLiteral("download-unavailable-text"));
  unavailableText_->setFont(theme::font(theme::TextRole::body));
  unavailableText_->setAlignment(Qt::AlignCenter);
  unavailableText_->setWordWrap(true);
  openInBrowser_ = new AppButton(ButtonKind::filled, AppIcon::openInNew, QString());
  openInBrowser_->setObjectName(QStringLiteral("download-open-in-browser"));
  // The button opens the configured official page, even when that page is the one that failed to
  // load.
  connect(openInBrowser_, &QPushButton::clicked, this,
          [this] { openExternal(options_.officialPage); });

  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(theme::kSpaceL);
  layout->addWidget(icon);
  layout->addWidget(unavailableText_);
  layout->addWidget(openInBrowser_, 0, Qt::AlignHCenter);
  QWidget* panel = centred(column);
  panel->setObjectName(QStringLiteral("download-unavailable"));
  return panel;
}

void WindowsDownloadView::setUp() {
  // An unusable official page is rejected before the library loads, so a bad setting never starts
  // the web engine.
  if (!platformHostsWebViews(QGuiApplication::platformName()) ||
      !isUsableOfficialPage(options_.officialPage)) {
    markUnavailable();
    return;
  }
  QString error;
  DownloadWebContentFactory* factory = loadDownloadWebViewLibrary(error);
  if (!factory) {
    qWarning("The download page has no web view: %s", qPrintable(error));
    markUnavailable();
    return;
  }
  // The web channel's client script comes with the library just loaded.
  const std::optional<QString> bridgeScript = downloadBridgeScript();
  if (!bridgeScript) {
    markUnavailable();
    return;
  }
  // The callbacks follow the order of Callbacks: navigation, bridge message, load finished,
  // renderer failed. A renderer failure only marks the view unavailable.
  webContent_ = factory->create(
      {[this](const QUrl& url, bool mainFrame) { return handleNavigation(url, mainFrame); },
       [this](const QString& message) { handleBridgeMessage(message); },
       [this](bool succeeded) { handleLoadFinished(succeeded); }, [this] { markUnavailable(); }},
      QString::fromLatin1(kDownloadBridgeName), *bridgeScript);
  webView_ = webContent_->widget();

  // The cast holds because the constructor gave webPanel_ a QGridLayout; the view shares cell 0,0
  // with the ring.
  auto* webLayout = static_cast<QGridLayout*>(webPanel_->layout());
  webLayout->addWidget(webView_, 0, 0);
  // The ring is raised so it is drawn over the newly added view until the first successful load
  // hides it.
  loadingRing_->raise();
  webContent_->load(options_.officialPage);
  ready_ = true;
  redraw();
}

bool WindowsDownloadView::handleNavigation(const QUrl& url, bool mainFrame) {
  const LinkDecision decision = decideNavigation(url, mainFrame, options_.officialPage);
  // When the address goes to the browser, the view stays where it is; an ignored address also
  // returns false but opens nothing.
  if (decision.action == LinkAction::openInBrowser) openExternal(decision.address);
  return decision.action == LinkAction::showInView;
}

void WindowsDownloadView::handleBridgeMessage(const QString& message) {
  const LinkDecision decision = decideBridgeMessage(message, options_.officialPage);
  if (decision.action == LinkAction::openInBrowser) openExternal(decision.address);
}

void WindowsDownloadView::handleLoadFinished(bool succeeded) {
  if (!succeeded) {
    markUnavailable();
    return;
  }
  // A later failed load still switches to the unavailable panel, because redraw checks
  // unavailable_ first.
  pageLoaded_ = true;
  redraw();
  // This runs after every successful load; the script's window flag keeps a repeat run in the same
  // document from adding a second listener.
  webContent_->runScript(downloadInterceptionScript());
}

void WindowsDownloadView::markUnavailable() {
  unavailable_ = true;
  redraw();
}

void WindowsDownloadView::openExternal(const QUrl& address) {
  // Whether the browser opened is not checked: nothing would be shown either way.
  options_.launcher->launch(address.toString(QUrl::FullyEncoded).toStdString(),
                            UrlLaunchMode::externalApplication);
}

QWidget* WindowsDownloadView::currentPanel() const {
  return stack_->currentWidget();
}

void WindowsDownloadView::redraw() {
  // The texts are set on every redraw, so a language change, which calls redraw, translates them
  // again.
  unavailableText_->setText(uiTr("downloadPage.unavailable"));
  openInBrowser_->setLabel(uiTr("downloadPage.openInBrowser"));
  if (unavailable_) {
    stack_->setCurrentWidget(unavailablePanel_);
  } else if (!ready_) {
    stack_->setCurrentWidget(startingPanel_);
  } else {
    stack_->setCurrentWidget(webPanel_);
    // Once the first load has succeeded, the ring stays hidden, because pageLoaded_ never goes
    // back to false.
    loadingRing_->setVisible(!pageLoaded_);
  }
}

void WindowsDownloadView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) redraw();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
