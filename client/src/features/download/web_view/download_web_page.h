#pragma once

#include <QWebEnginePage>
#include <functional>

namespace vantrel {

// The web page of the download web view: every navigation is first put to `decide`, which opens
// what it must elsewhere and answers whether the view may follow it.
class DownloadWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using NavigationHandler = std::function<bool(const QUrl& url, bool mainFrame)>;

  DownloadWebPage(NavigationHandler decide, QObject* parent = nullptr)
      : QWebEnginePage(parent), decide_(std::move(decide)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                               bool isMainFrame) override {
    return decide_(url, isMainFrame);
  }

 private:
  NavigationHandler decide_;
};

}  // namespace vantrel
