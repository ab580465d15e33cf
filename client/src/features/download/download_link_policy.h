#pragma once

#include <QString>
#include <QUrl>

namespace vantrel {

// What the download page does with an address that a page in its web view asks for.
enum class LinkAction {
  // Navigate inside the web view.
  showInView,
  // Hand the address to the system's browser; the web view stays where it is.
  openInBrowser,
  // Nothing at all.
  ignore,
};

struct LinkDecision {
  LinkAction action;
  // For openInBrowser: the address to open, as it was checked.
  QUrl address;

  friend bool operator==(const LinkDecision&, const LinkDecision&) = default;
};

// Whether an address can serve as the official download page: https, or plain http on this
// machine (tests and the demo serve the page on loopback).
bool isUsableOfficialPage(const QUrl& page);

// True for a download on the official site: the official page's scheme (https), its host, and a
// path under "/downloads/" (after resolving "." and ".." segments). False for anything else,
// including an address that does not parse.
bool isOfficialDownload(const QUrl& address, const QUrl& officialPage);

// A navigation the web view is about to make. On the main frame, official downloads and the
// official site's home page go to the system's browser; any other web address (http, https, and
// the about:, data: and blob: addresses pages use for their own content) stays in the view.
// Other schemes (files, mail, schemes that start programs) are refused, never handed on.
LinkDecision decideNavigation(const QUrl& requested, bool mainFrame, const QUrl& officialPage);

// A message of the page's script channel: a download address, opened in the system's browser
// when it is an official download and ignored otherwise.
LinkDecision decideBridgeMessage(const QString& message, const QUrl& officialPage);

}  // namespace vantrel
