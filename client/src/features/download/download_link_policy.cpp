/*
 * Decides what happens to an address the download web view is asked to open, whether by a
 * navigation or by a script-channel message. Both paths check the address against the official
 * page: the same scheme, a non-empty and equal host, then a normalized path that is either the
 * home page or under the downloads folder. An address sent to the browser is returned in its
 * normalized form, so the address that opens is the one that was checked.
 */
#include "features/download/download_link_policy.h"

namespace vantrel {

namespace {

// The trailing slash keeps paths such as "/downloadsx" or a bare "/downloads" from matching the
// prefix.
const QString kDownloadsPath = QStringLiteral("/downloads/");

bool isLoopbackHost(const QString& host) {
  return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
         host == QLatin1String("::1");
}

// Same scheme and host as the official page, which itself must be usable.
bool isOnOfficialSite(const QUrl& address, const QUrl& officialPage) {
  // Checking the official page here means that an unusable official page, such as plain http off
  // loopback, makes every address fail, so nothing is handed to the browser.
  return address.isValid() && isUsableOfficialPage(officialPage) &&
         address.scheme() == officialPage.scheme() && !address.host().isEmpty() &&
         address.host() == officialPage.host();
}

// The address as the browser will resolve it, so that the checked path is the opened one.
QUrl normalized(const QUrl& address) {
  return address.adjusted(QUrl::NormalizePathSegments);
}

bool isOfficialHome(const QUrl& address, const QUrl& officialPage) {
  const QString path = normalized(address).path();
  return isOnOfficialSite(address, officialPage) && (path == QLatin1String("/") || path.isEmpty());
}

bool staysInView(const QUrl& address) {
  const QString scheme = address.scheme();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
         scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
         scheme == QLatin1String("blob");
}

}  // namespace

bool isUsableOfficialPage(const QUrl& page) {
  if (!page.isValid() || page.host().isEmpty()) return false;
  if (page.scheme() == QLatin1String("https")) return true;
  return page.scheme() == QLatin1String("http") && isLoopbackHost(page.host());
}

bool isOfficialDownload(const QUrl& address, const QUrl& officialPage) {
  return isOnOfficialSite(address, officialPage) &&
         normalized(address).path().startsWith(kDownloadsPath);
}

LinkDecision decideNavigation(const QUrl& requested, bool mainFrame, const QUrl& officialPage) {
  // Refused schemes are dropped on any frame; official addresses loaded in a subframe stay in the
  // view.
  if (!requested.isValid() || !staysInView(requested)) return {LinkAction::ignore, {}};
  if (mainFrame &&
      (isOfficialDownload(requested, officialPage) || isOfficialHome(requested, officialPage))) {
    return {LinkAction::openInBrowser, normalized(requested)};
  }
  return {LinkAction::showInView, {}};
}

LinkDecision decideBridgeMessage(const QString& message, const QUrl& officialPage) {
  // StrictMode turns malformed text into an invalid QUrl, which isOnOfficialSite then rejects.
  const QUrl address(message, QUrl::StrictMode);
  if (!isOfficialDownload(address, officialPage)) return {LinkAction::ignore, {}};
  return {LinkAction::openInBrowser, normalized(address)};
}

}  // namespace vantrel
