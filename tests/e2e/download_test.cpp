// The download page of the real program: the web engine stays out of the program until the page is
// first opened, then comes with the page's web view and shows the official page.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QtGlobal>

#include "e2e/running_program.h"
#include "features/shell/shell_destinations.h"
#include "support/loopback_http_server.h"

namespace vantrel::testing {
namespace {

// The web engine starts slowly on a busy machine; nothing is measured.
constexpr auto kWebEngineBound = 120s;

bool webEngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(Download, TheWebEngineIsLoadedOnlyOnceTheDownloadPageIsOpenedAndThenShowsTheOfficialPage) {
  LoopbackHttpServer site({200, "OK", "<!doctype html><title>downloads</title><p>downloads</p>",
                           false, "text/html; charset=utf-8"});
  qputenv("VANTREL_DOWNLOAD_PAGE_URL", QByteArray::fromStdString(site.url("/download.html")));
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  EXPECT_FALSE(webEngineLoaded());

  ASSERT_TRUE(program.openDestination(destination::kDownload));
  EXPECT_TRUE(waitUntil(
      [&] {
        return program.shown(QStringLiteral("download-web-view")) &&
               !program.shown(QStringLiteral("download-loading-ring"));
      },
      kWebEngineBound));
  EXPECT_TRUE(webEngineLoaded());
  EXPECT_FALSE(program.shown(QStringLiteral("download-unavailable")));
  EXPECT_FALSE(site.requests().empty());
  qunsetenv("VANTREL_DOWNLOAD_PAGE_URL");
}

// The web engine ends the process it runs in when started as root with its sandbox on: the page
// offers the browser instead, and the program goes on.
TEST(Download, AsRootWithTheWebEngineSandboxOnThePageOffersTheBrowserAndTheProgramGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  LoopbackHttpServer site(
      {200, "OK", "<!doctype html><title>downloads</title>", false, "text/html; charset=utf-8"});
  qputenv("VANTREL_DOWNLOAD_PAGE_URL", QByteArray::fromStdString(site.url("/download.html")));
  RunningProgram program({"--demo"});
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");

  ASSERT_TRUE(program.openDestination(destination::kDownload));
  EXPECT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("download-unavailable")); },
                        kWebEngineBound));
  EXPECT_FALSE(webEngineLoaded());
  EXPECT_TRUE(program.openDestination(destination::kOverview));
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qunsetenv("VANTREL_DOWNLOAD_PAGE_URL");
}

}  // namespace
}  // namespace vantrel::testing
