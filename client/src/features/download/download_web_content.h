#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>

class QWidget;

namespace vantrel {

// The web view of the download page, as the page sees it. It lives in a library of its own that
// is loaded when the page is first opened (download_web_view_library.h), so that the web engine
// costs nothing to a program that never shows the page.
class DownloadWebContent {
 public:
  struct Callbacks {
    // Asked before every navigation; true lets the view follow it.
    std::function<bool(const QUrl& url, bool mainFrame)> navigation;
    // A text message a page posted to the script channel.
    std::function<void(const QString& message)> bridgeMessage;
    // A load of the main frame ended, successfully or not.
    std::function<void(bool succeeded)> loadFinished;
    // The page's renderer ended abnormally.
    std::function<void()> rendererFailed;
  };

  virtual ~DownloadWebContent() = default;

  // The view itself; whoever puts it into a layout owns it from then on.
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& address) = 0;
  // Runs a script in the shown document.
  virtual void runScript(const QString& script) = 0;
};

// What the library offers: web views wired to the given callbacks. `bridgeName` is the object
// the pages reach through the script channel; `documentScript` runs at the creation of every
// document of the main frame.
class DownloadWebContentFactory {
 public:
  virtual ~DownloadWebContentFactory() = default;

  virtual DownloadWebContent* create(DownloadWebContent::Callbacks callbacks,
                                     const QString& bridgeName, const QString& documentScript) = 0;
};

}  // namespace vantrel

#define VANTREL_DOWNLOAD_WEB_CONTENT_FACTORY_IID "invalid.vantrel.DownloadWebContentFactory/1"
Q_DECLARE_INTERFACE(vantrel::DownloadWebContentFactory, VANTREL_DOWNLOAD_WEB_CONTENT_FACTORY_IID)
