/*
 * Builds the web engine view behind the download page and routes its events into the single
 * Callbacks copy the view holds. Navigations go through the custom page, script-channel messages
 * go through a bridge object, and load and renderer outcomes go through signal handlers.
 */
#include "features/download/web_view/download_web_view.h"

#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "features/download/web_view/download_bridge.h"
#include "features/download/web_view/download_web_page.h"

namespace vantrel {

// The lambdas read callbacks_, which is already initialized because it is declared before page_.
DownloadWebView::DownloadWebView(Callbacks callbacks, const QString& bridgeName,
                                 const QString& documentScript)
    : callbacks_(std::move(callbacks)),
      page_(new DownloadWebPage(
          [this](const QUrl& url, bool mainFrame) { return callbacks_.navigation(url, mainFrame); },
          this)) {
  setObjectName(QStringLiteral("download-web-view"));
  setPage(page_);

  // Unrestricted scripts: the download page is an application of its own.
  page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);

  // The channel is parented to the page and the bridge to the channel, so both are destroyed with
  // the page.
  auto* channel = new QWebChannel(page_);
  channel->registerObject(
      bridgeName,
      new DownloadBridge([this](const QString& message) { callbacks_.bridgeMessage(message); },
                         channel));
  page_->setWebChannel(channel);
  QWebEngineScript script;
  script.setName(QStringLiteral("download-bridge"));
  script.setSourceCode(documentScript);
  // The script is injected at document creation so the bridge exists before any page script can
  // post to it; subframes do not get it.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page_->scripts().insert(script);

  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        callbacks_.loadFinished(true);
        break;
      case QWebEngineLoadingInfo::LoadFailedStatus:
        callbacks_.loadFinished(false);
        break;
      // Started and stopped loads report nothing; only a success or a failure reaches
      // loadFinished.
      case QWebEngineLoadingInfo::LoadStartedStatus:
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
  });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            if (status != QWebEnginePage::NormalTerminationStatus) callbacks_.rendererFailed();
          });
}

void DownloadWebView::load(const QUrl& address) {
  page_->load(address);
}

void DownloadWebView::runScript(const QString& script) {
  page_->runJavaScript(script);
}

}  // namespace vantrel
