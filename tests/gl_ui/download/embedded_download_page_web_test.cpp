/*
 * Tests the embedded download page against a loopback HTTP server that answers every path with the
 * same link page. Each test first runs the virtual scheduler until idle so the page becomes ready
 * and leaves its starting panel. It then waits on the real event loop for the web engine to load,
 * click links and navigate. Clicks are injected as JavaScript. Results are read back from three
 * places: the recording launcher's calls, the request lines the server saw, and the path the web
 * view shows.
 */
#include <gtest/gtest.h>

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "features/download/embedded_download_page.h"
#include "gl_ui/gl_test_application.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "support/loopback_http_server.h"
#include "support/recording_url_launcher.h"

namespace vantrel {
namespace {

using testing::LoopbackHttpServer;
using testing::RecordingUrlLauncher;

// The same page for every path: links of every kind, with the addresses that need the server's
// port completed by its script.
const char* const kDownloadSite = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>downloads</title></head><body>
<a id="official" download href="/downloads/board-v2.bin">board firmware</a>
<a id="other-host" download href="#">same file, other host</a>
<a id="other-scheme" download href="#">same file, other scheme</a>
<a id="nested" download href="/downloads/nested.bin"><span id="nested-inner">nested</span></a>
<a id="home" href="/">home</a>
<a id="plain-download" href="/downloads/tool.zip">tool</a>
<a id="mail" href="mailto:sales@maker.example">mail</a>
<a id="local-file" href="file:///etc/hostname">file</a>
<a id="other-page" href="/other.html">other page</a>
<script>
  document.getElementById('other-host').href =
      'http://localhost:' + location.port + '/downloads/board-v2.bin';
  document.getElementById('other-scheme').href =
      'https://127.0.0.1:' + location.port + '/downloads/board-v2.bin';
</script>
</body></html>)HTML";

// The web engine works in real processes with real I/O and starts slowly on a busy machine, so
// its waits are generous; nothing is measured.
bool waitFor(const std::function<bool()>& done) {
  // Two minutes; the predicate returns as soon as it holds, so a generous limit only costs time on
  // failure.
  return testing::waitFor(done, 120000);
}

class EmbeddedDownloadPageWebTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::glApplication(); }
  void TearDown() override {
    // The page goes first, then pending DeferredDelete events are delivered, so objects released
    // with deleteLater are gone before the next test builds its page.
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The page is given the recording launcher, so any URL it hands off lands in launcher->calls
  // instead of opening a real browser.
  void open(const QUrl& official) {
    page =
        std::make_unique<EmbeddedDownloadPage>(scheduler, DownloadPageOptions{official, launcher});
    page->resize(1000, 700);
    page->show();
  }
  // Opens the page on the server's site and waits until the first page has loaded.
  void openSite() {
    open(QUrl(QString::fromStdString(server.url("/download.html"))));
    // The page leaves the download-starting panel only once the virtual scheduler's queued work
    // runs; the web engine's load is then awaited on the real loop.
    scheduler.runUntilIdle();
    ASSERT_TRUE(view()->ready());
    ASSERT_TRUE(waitFor([this] { return view()->pageLoaded(); }));
  }
  WindowsDownloadView* view() const { return page->view(); }
  QWebEngineView* webView() const { return qobject_cast<QWebEngineView*>(view()->webView()); }
  // runJavaScript calls on one page run in the order sent, which the tests rely on when a later
  // click proves earlier ones were handled.
  void click(const char* id) {
    webView()->page()->runJavaScript(
        QStringLiteral("document.getElementById('%1').click();").arg(QString::fromLatin1(id)));
  }
  std::string site(const std::string& path) const { return server.url(path); }
  QString shownPath() const { return webView()->url().path(); }
  bool requested(const std::string& path) const {
    for (const std::string& head : server.requests()) {
      // A prefix test on the request line; the trailing space keeps "/" from matching "GET
      // /download.html ".
      if (head.rfind("GET " + path + " ", 0) == 0) return true;
    }
    return false;
  }
  // At least, not exactly: waits stop as soon as enough calls arrived, and exact sizes are checked
  // after.
  bool launchedCount(std::size_t count) const { return launcher->calls.size() >= count; }

  LoopbackHttpServer server{{200, "OK", kDownloadSite, false, "text/html; charset=utf-8"}};
  VirtualScheduler scheduler;
  std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
  std::unique_ptr<EmbeddedDownloadPage> page;
};

TEST_F(EmbeddedDownloadPageWebTest, ShowsTheOfficialPageWithARingUntilItHasLoaded) {
  open(QUrl(QString::fromStdString(server.url("/download.html"))));
  EXPECT_EQ(view()->currentPanel()->objectName(), QStringLiteral("download-starting"));
  scheduler.runUntilIdle();
  ASSERT_TRUE(view()->ready());
  EXPECT_EQ(view()->currentPanel()->objectName(), QStringLiteral("download-web-panel"));
  auto* ring = page->findChild<QWidget*>(QStringLiteral("download-loading-ring"));
  // Both must be false: right after ready the page has not loaded yet and the ring is still
  // visible.
  EXPECT_FALSE(view()->pageLoaded() || ring->isHidden());

  ASSERT_TRUE(waitFor([this] { return view()->pageLoaded(); }));
  EXPECT_TRUE(ring->isHidden());
  EXPECT_FALSE(view()->unavailable());
  EXPECT_TRUE(requested("/download.html"));
  EXPECT_EQ(shownPath(), QStringLiteral("/download.html"));
}

TEST_F(EmbeddedDownloadPageWebTest, DownloadLinksOpenTheBrowserOnlyForOfficialDownloads) {
  openSite();
  click("official");
  // The official link is expected to be handed to the launcher as an external-application call,
  // not downloaded in the view.
  ASSERT_TRUE(waitFor([this] { return launchedCount(1); }));
  EXPECT_EQ(launcher->calls[0], (RecordingUrlLauncher::Call{site("/downloads/board-v2.bin"),
                                                            UrlLaunchMode::externalApplication}));

  // Neither of these may do anything; the click after them proves they were handled.
  click("other-host");
  click("other-scheme");
  // The click lands on a span, so the launch with nested.bin shows the enclosing anchor's download
  // link is found.
  click("nested-inner");
  ASSERT_TRUE(waitFor([this] { return launchedCount(2); }));
  // Exactly two calls: the other-host and other-scheme clicks, sent before nested-inner, launched
  // nothing.
  EXPECT_EQ(launcher->calls.size(), 2u);
  EXPECT_EQ(launcher->calls[1].first, site("/downloads/nested.bin"));

  // The embedded page neither navigated nor downloaded anything.
  EXPECT_EQ(shownPath(), QStringLiteral("/download.html"));
  // No GET reached the server, so the engine neither followed nor fetched the download.
  EXPECT_FALSE(requested("/downloads/board-v2.bin"));
  EXPECT_FALSE(requested("/downloads/nested.bin"));
  EXPECT_FALSE(view()->unavailable());
}

TEST_F(EmbeddedDownloadPageWebTest, OrdinaryLinksGoToTheBrowserOnlyForTheHomePageAndDownloads) {
  openSite();
  click("home");
  ASSERT_TRUE(waitFor([this] { return launchedCount(1); }));
  click("plain-download");
  ASSERT_TRUE(waitFor([this] { return launchedCount(2); }));
  EXPECT_EQ(launcher->calls,
            (std::vector<RecordingUrlLauncher::Call>{
                {site("/"), UrlLaunchMode::externalApplication},
                {site("/downloads/tool.zip"), UrlLaunchMode::externalApplication}}));
  EXPECT_EQ(shownPath(), QStringLiteral("/download.html"));
  // The home link was launched outside and never requested inside the view.
  EXPECT_FALSE(requested("/"));

  // Links outside the web are refused; any other page opens inside the view.
  bool otherPageLoaded = false;
  // page.get() as context disconnects the lambda when the page is destroyed, before the local flag
  // goes out of scope.
  QObject::connect(webView()->page(), &QWebEnginePage::loadingChanged, page.get(),
                   [&otherPageLoaded](const QWebEngineLoadingInfo& info) {
                     otherPageLoaded =
                         otherPageLoaded ||
                         (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                          info.url().path() == QStringLiteral("/other.html"));
                   });
  click("mail");
  click("local-file");
  click("other-page");
  // Clicks are only sent to the new document once it has finished loading; before that they could
  // still reach the old one.
  ASSERT_TRUE(waitFor([&otherPageLoaded] { return otherPageLoaded; }));
  EXPECT_EQ(shownPath(), QStringLiteral("/other.html"));
  EXPECT_TRUE(requested("/other.html"));
  // Still two: the mailto and file links were neither launched nor shown.
  EXPECT_EQ(launcher->calls.size(), 2u);

  // The new page is watched as well.
  click("official");
  ASSERT_TRUE(waitFor([this] { return launchedCount(3); }));
  EXPECT_EQ(launcher->calls[2].first, site("/downloads/board-v2.bin"));
  EXPECT_FALSE(view()->unavailable());
}

TEST_F(EmbeddedDownloadPageWebTest, ALinkAnsweredWithAFileIsNotDownloadedAndKeepsTheView) {
  openSite();
  // A second server on its own port answers with a binary body, so the clicked link leads to a
  // file, not a page.
  LoopbackHttpServer files({200, "OK", "firmware bytes", false, "application/octet-stream"});
  std::vector<QWebEngineLoadingInfo::LoadStatus> statuses;
  QObject::connect(
      webView()->page(), &QWebEnginePage::loadingChanged, page.get(),
      [&statuses](const QWebEngineLoadingInfo& info) { statuses.push_back(info.status()); });
  webView()->page()->runJavaScript(
      QStringLiteral("var a = document.createElement('a'); a.href = '%1'; "
                     "document.body.appendChild(a); a.click();")
          .arg(QString::fromStdString(files.url("/mirror/tool.zip"))));
  // First the request must reach the file server; only then is a finished load status meaningful.
  ASSERT_TRUE(waitFor([&files] { return !files.requests().empty(); }));
  // The answer ends the navigation without a page.
  ASSERT_TRUE(waitFor([&statuses] {
    // Any status after LoadStarted (succeeded, stopped or failed) counts as the end of that
    // navigation.
    return !statuses.empty() && statuses.back() != QWebEngineLoadingInfo::LoadStartedStatus;
  }));
  EXPECT_FALSE(view()->unavailable());
  EXPECT_EQ(view()->currentPanel()->objectName(), QStringLiteral("download-web-panel"));
  EXPECT_EQ(shownPath(), QStringLiteral("/download.html"));
  EXPECT_TRUE(launcher->calls.empty());
}

TEST_F(EmbeddedDownloadPageWebTest, APageThatFailsToLoadLeavesTheBrowserAsTheWayOut) {
  std::string unreachable;
  {
    // The server is destroyed at the block's end, so its URL points at a port whose listener is
    // gone.
    LoopbackHttpServer closed({200, "OK", ""});
    unreachable = closed.url("/download.html");
  }
  open(QUrl(QString::fromStdString(unreachable)));
  scheduler.runUntilIdle();
  ASSERT_TRUE(waitFor([this] { return view()->unavailable(); }));
  EXPECT_EQ(view()->currentPanel()->objectName(), QStringLiteral("download-unavailable"));
  // No wait follows the click, so the launch is expected during the click itself, with the page's
  // original address.
  page->findChild<AppButton*>(QStringLiteral("download-open-in-browser"))->click();
  EXPECT_EQ(
      launcher->calls,
      (std::vector<RecordingUrlLauncher::Call>{{unreachable, UrlLaunchMode::externalApplication}}));
}

}  // namespace
}  // namespace vantrel
