#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

#include "shared/url_launcher.h"

class QLabel;
class QStackedLayout;

namespace vantrel {

class AppButton;
class DownloadWebContent;
class Scheduler;
class Spinner;

struct DownloadPageOptions {
  // The official download page; the build's setting when empty.
  QUrl officialPage;
  // Hands addresses to the system's browser; the desktop's when none is given.
  std::shared_ptr<UrlLauncher> launcher;
};

// Whether Qt's platform can host a web view (the offscreen and minimal ones cannot draw it).
bool platformHostsWebViews(const QString& platformName);

// The official download page in a web view. Official downloads and the official home page go to
// the system's browser instead; when the view cannot be set up (no web view library, a platform
// that cannot draw one) or a page fails to load, a panel offers the official page in the browser.
// The web view is set up after the first event-loop turn, so the progress ring shows while the
// web view library and the web engine load.
class WindowsDownloadView : public QWidget {
  Q_OBJECT

 public:
  WindowsDownloadView(Scheduler& scheduler, DownloadPageOptions options, QWidget* parent = nullptr);
  ~WindowsDownloadView() override;

  // Each only ever turns from false to true.
  bool ready() const { return ready_; }
  bool pageLoaded() const { return pageLoaded_; }
  bool unavailable() const { return unavailable_; }

  const QUrl& officialPage() const { return options_.officialPage; }
  // The web engine's view; null until the set-up created it.
  QWidget* webView() const { return webView_; }
  QWidget* currentPanel() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void setUp();
  bool handleNavigation(const QUrl& url, bool mainFrame);
  void handleBridgeMessage(const QString& message);
  void handleLoadFinished(bool succeeded);
  void markUnavailable();
  void openExternal(const QUrl& address);
  void redraw();
  QWidget* makeUnavailablePanel();

  DownloadPageOptions options_;
  bool ready_ = false;
  bool pageLoaded_ = false;
  bool unavailable_ = false;

  QStackedLayout* stack_;
  QWidget* startingPanel_;
  QWidget* webPanel_;
  Spinner* loadingRing_;
  QWidget* unavailablePanel_;
  QLabel* unavailableText_ = nullptr;
  AppButton* openInBrowser_ = nullptr;
  DownloadWebContent* webContent_ = nullptr;
  QWidget* webView_ = nullptr;
};

}  // namespace vantrel
