#pragma once

#include <QUrl>
#include <memory>

#include "shared/url_launcher.h"

namespace vantrel {

// True for an address the tool may hand to the system: http or https with a host. Anything else
// (a local path, a file, a scheme that starts a program) is refused, because the addresses come
// from settings and from web pages.
bool isWebAddress(const QUrl& address);

// Opens web addresses with the desktop's handler for them, normally the system's browser. Qt
// offers one way to do so, which serves both launch modes.
class DesktopUrlLauncher final : public UrlLauncher {
 public:
  bool launch(const std::string& address, UrlLaunchMode mode) override;
};

std::shared_ptr<UrlLauncher> desktopUrlLauncher();

}  // namespace vantrel
