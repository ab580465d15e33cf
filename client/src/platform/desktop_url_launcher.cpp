/*
 * Hands an address to the desktop's opener only after it parses strictly as http or https with a
 * host; the launch mode makes no difference.
 */
#include "platform/desktop_url_launcher.h"

#include <QDesktopServices>

namespace vantrel {

bool isWebAddress(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty()) return false;
  const QString scheme = address.scheme();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

bool DesktopUrlLauncher::launch(const std::string& address, UrlLaunchMode /*mode*/) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!isWebAddress(url)) return false;
  return QDesktopServices::openUrl(url);
}

std::shared_ptr<UrlLauncher> desktopUrlLauncher() {
  return std::make_shared<DesktopUrlLauncher>();
}

}  // namespace vantrel
