#pragma once

#include <QWebEngineView>

#include "features/download/download_web_content.h"

namespace vantrel {

class DownloadWebPage;

// The download page's web view: its page puts every navigation to the callbacks, offers the
// bridge object on the script channel and runs the document script in every new document.
class DownloadWebView : public QWebEngineView, public DownloadWebContent {
  Q_OBJECT

 public:
  DownloadWebView(Callbacks callbacks, const QString& bridgeName, const QString& documentScript);

  QWidget* widget() override { return this; }
  void load(const QUrl& address) override;
  void runScript(const QString& script) override;

 private:
  Callbacks callbacks_;
  DownloadWebPage* page_;
};

}  // namespace vantrel
