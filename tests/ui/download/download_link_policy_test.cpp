/*
 * Table tests for the download link policy: which addresses count as official downloads, how
 * navigations in the embedded page split between the view, the system browser and refusal, which
 * bridge messages may open a download, when a configured official page is usable, and which
 * addresses the desktop launcher hands to the system. Every policy call receives the official page
 * explicitly, so each rule is judged against that page's scheme and host rather than a fixed
 * address.
 */
#include "features/download/download_link_policy.h"

#include <gtest/gtest.h>

#include "platform/desktop_url_launcher.h"

namespace vantrel {
namespace {

// The official page the cases are judged against; an official download must share its scheme and
// host and lie under its downloads folder.
const QUrl kOfficial(QStringLiteral("https://dl.maker.example/download.html"));

TEST(DownloadLinkPolicy, OfficialDownloadsAreHttpsOnTheOfficialHostUnderDownloads) {
  const struct {
    const char* address;
    bool official;
  } cases[] = {
      {"https://dl.maker.example/downloads/board-v2.bin", true},
      {"https://DL.Maker.Example/downloads/tools/setup.exe?x=1", true},
      {"https://dl.maker.example:8443/downloads/a.zip", true},
      {"http://dl.maker.example/downloads/board-v2.bin", false},
      {"https://other.example/downloads/board-v2.bin", false},
      {"https://dl.maker.example.other.example/downloads/a.bin", false},
      {"https://dl.maker.example/download.html", false},
      {"https://dl.maker.example/downloads", false},
      {"https://dl.maker.example/", false},
      // Resolved as the browser would: it leaves the downloads folder.
      {"https://dl.maker.example/downloads/../secret.html", false},
      {"ftp://dl.maker.example/downloads/a.bin", false},
      {"file:///downloads/a.bin", false},
      {"not an address", false},
      {"", false},
  };
  // Host matching ignores letter case and the port, but a host that merely begins with the
  // official host, the downloads folder itself with nothing under it, and a path whose dot
  // segments lead out of the folder are all rejected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(isOfficialDownload(QUrl(QString::fromUtf8(c.address)), kOfficial), c.official);
  }
}

TEST(DownloadLinkPolicy, NavigationsToTheHomePageAndDownloadsLeaveTheViewOthersStayOrAreRefused) {
  // An empty QUrl is the address a decision carries when nothing is to be opened.
  const QUrl none;
  const struct {
    const char* address;
    bool mainFrame;
    LinkAction action;
    const char* opened;
  } cases[] = {
      {"https://dl.maker.example/", true, LinkAction::openInBrowser, "https://dl.maker.example/"},
      {"https://dl.maker.example/downloads/a.zip", true, LinkAction::openInBrowser,
       "https://dl.maker.example/downloads/a.zip"},
      {"https://dl.maker.example/downloads/x/../a.zip", true, LinkAction::openInBrowser,
       "https://dl.maker.example/downloads/a.zip"},
      {"https://dl.maker.example/download.html", true, LinkAction::showInView, ""},
      {"https://dl.maker.example/news.html", true, LinkAction::showInView, ""},
      {"http://dl.maker.example/", true, LinkAction::showInView, ""},
      {"https://other.example/", true, LinkAction::showInView, ""},
      {"https://other.example/downloads/a.zip", true, LinkAction::showInView, ""},
      // Embedded frames never open the browser on their own.
      {"https://dl.maker.example/", false, LinkAction::showInView, ""},
      {"about:blank", false, LinkAction::showInView, ""},
      // Nothing outside the web is handed on, in any frame.
      {"file:///C:/Windows/System32/calc.exe", true, LinkAction::ignore, ""},
      {"mailto:sales@maker.example", true, LinkAction::ignore, ""},
      {"ms-settings:network", true, LinkAction::ignore, ""},
      {"javascript:alert(1)", false, LinkAction::ignore, ""},
  };
  // Only main-frame navigations to the official site's root or to an official download go to the
  // browser, and the address handed on is the normalised one with dot segments removed; non-web
  // schemes are ignored in any frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const LinkDecision decision =
        decideNavigation(QUrl(QString::fromUtf8(c.address)), c.mainFrame, kOfficial);
    EXPECT_EQ(decision.action, c.action);
    // An empty opened string in the table means the decision's address must be the empty URL.
    EXPECT_EQ(decision.address, *c.opened ? QUrl(QString::fromUtf8(c.opened)) : none);
  }
}

TEST(DownloadLinkPolicy, BridgeMessagesOpenOnlyOfficialDownloads) {
  const struct {
    const char* message;
    LinkAction action;
  } cases[] = {
      {"https://dl.maker.example/downloads/board-v2.bin", LinkAction::openInBrowser},
      {"https://evil.example/downloads/board-v2.bin", LinkAction::ignore},
      {"http://dl.maker.example/downloads/board-v2.bin", LinkAction::ignore},
      {"https://dl.maker.example/", LinkAction::ignore},
      {"/downloads/board-v2.bin", LinkAction::ignore},
      {"C:\\Windows\\notepad.exe", LinkAction::ignore},
      {"https://dl.maker.example/downloads/a b.bin", LinkAction::ignore},
  };
  // Only a complete official download address opens; relative paths, local file paths and an
  // address containing a space are ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(decideBridgeMessage(QString::fromUtf8(c.message), kOfficial).action, c.action);
  }
}

TEST(DownloadLinkPolicy, LoopbackServesAsOfficialSiteOverPlainHttpNothingElseDoes) {
  const struct {
    const char* page;
    bool usable;
  } cases[] = {
      {"https://dl.maker.example/download.html", true},
      {"http://127.0.0.1:8080/download.html", true},
      {"http://localhost:8080/download.html", true},
      {"http://dl.maker.example/download.html", false},
      {"file:///srv/download.html", false},
      {"https:///download.html", false},
  };
  // A usable official page is https with a host, or plain http on a loopback host; https without a
  // host is rejected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(isUsableOfficialPage(QUrl(QString::fromUtf8(c.page))), c.usable);
  }
  // A loopback site is official for its own scheme and host only.
  const QUrl loopback(QStringLiteral("http://127.0.0.1:8080/download.html"));
  // For a loopback page the port is not compared, but scheme and host must match exactly, so the
  // name localhost does not equal the numeric loopback address.
  EXPECT_TRUE(isOfficialDownload(QUrl("http://127.0.0.1:9/downloads/a.bin"), loopback));
  EXPECT_FALSE(isOfficialDownload(QUrl("https://127.0.0.1:8080/downloads/a.bin"), loopback));
  EXPECT_FALSE(isOfficialDownload(QUrl("http://localhost:8080/downloads/a.bin"), loopback));
  // An official page that cannot be one makes nothing official.
  const QUrl plain(QStringLiteral("http://dl.maker.example/download.html"));
  // An unusable official page makes nothing official, even an address under its own downloads
  // folder.
  EXPECT_FALSE(isOfficialDownload(QUrl("http://dl.maker.example/downloads/a.bin"), plain));
}

TEST(DesktopUrlLauncher, HandsOnlyWebAddressesToTheSystem) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://maker.example/", true},
      {"http://maker.example/group.html", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"C:\\Windows\\System32\\cmd.exe", false},
      {"mailto:someone@maker.example", false},
      {"ms-settings:display", false},
      {"javascript:alert(1)", false},
      {"https:///no-host", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // StrictMode makes QUrl reject malformed input instead of repairing it; only http and https
    // addresses with a host pass.
    EXPECT_EQ(isWebAddress(QUrl(QString::fromUtf8(c.address), QUrl::StrictMode)), c.web);
  }
}

}  // namespace
}  // namespace vantrel
