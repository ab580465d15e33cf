/*
 * Tests the embedded download page on the offscreen platform, where no web view can be made, and
 * the choice of the official page address from the environment. The first test follows the view
 * from its starting panel to the unavailable panel once the scheduler runs, then checks that the
 * open button hands the official page to the launcher as an external application. The second
 * checks which environment values replace the built-in official page and which fall back to it.
 */
#include "features/download/embedded_download_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "features/download/official_download_page.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "support/recording_url_launcher.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

using testing::RecordingUrlLauncher;

// The offscreen platform cannot draw a web view: the page behaves as when the web view cannot
// be created on a user's machine.
TEST(EmbeddedDownloadPage, WithoutAWebViewOffersTheOfficialPageInTheBrowser) {
  testing::useLocale(AppLocale::en());
  VirtualScheduler scheduler;
  auto launcher = std::make_shared<RecordingUrlLauncher>();
  const QUrl official(QStringLiteral("https://dl.maker.example/download.html"));
  EmbeddedDownloadPage page(scheduler, {official, launcher});
  page.resize(1000, 700);
  page.show();
  WindowsDownloadView* view = page.view();
  EXPECT_EQ(view->currentPanel()->objectName(), QStringLiteral("download-starting"));
  // Creating the web view is attempted only when the scheduler runs, so the starting panel shows
  // first.
  EXPECT_FALSE(view->ready());

  scheduler.runUntilIdle();
  EXPECT_TRUE(view->unavailable());
  EXPECT_FALSE(view->ready());
  EXPECT_EQ(view->webView(), nullptr);
  EXPECT_EQ(view->currentPanel()->objectName(), QStringLiteral("download-unavailable"));
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("download-unavailable-text"))->text(),
            testing::text("downloadPage.unavailable"));
  auto* open = page.findChild<AppButton*>(QStringLiteral("download-open-in-browser"));
  EXPECT_EQ(open->caption()->label(), testing::text("downloadPage.openInBrowser"));
  // Clicking records one launch of the official address in external-application mode and nothing
  // else.
  open->click();
  EXPECT_EQ(launcher->calls,
            (std::vector<RecordingUrlLauncher::Call>{
                {official.toString().toStdString(), UrlLaunchMode::externalApplication}}));
}

TEST(EmbeddedDownloadPage, OnlyAUsableAddressOverridesTheBuiltInOfficialPage) {
  // Cleared first so the built-in address is read without any override.
  qunsetenv("VANTREL_DOWNLOAD_PAGE_URL");
  const QUrl builtIn = officialDownloadPage();
  EXPECT_EQ(builtIn.scheme(), QStringLiteral("https"));
  EXPECT_EQ(builtIn.path(), QStringLiteral("/download.html"));
  const struct {
    const char* value;
    QUrl expected;
  } cases[] = {
      {"http://127.0.0.1:8123/download.html", QUrl("http://127.0.0.1:8123/download.html")},
      {"https://dl.maker.example/download.html", QUrl("https://dl.maker.example/download.html")},
      {"http://dl.maker.example/download.html", builtIn},
      {"file:///srv/download.html", builtIn},
      {"", builtIn},
  };
  // Each value is tried in turn; values that are not usable official pages, and the empty value,
  // fall back to the built-in address.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    qputenv("VANTREL_DOWNLOAD_PAGE_URL", c.value);
    EXPECT_EQ(officialDownloadPage(), c.expected);
  }
  // Cleared again so later tests see the built-in page.
  qunsetenv("VANTREL_DOWNLOAD_PAGE_URL");
}

}  // namespace
}  // namespace vantrel
