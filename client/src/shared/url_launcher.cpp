/*
 * Tries an external application first and the platform default only when that fails.
 */
#include "shared/url_launcher.h"

namespace vantrel {

bool openUrl(UrlLauncher& launcher, const std::string& address) {
  if (launcher.launch(address, UrlLaunchMode::externalApplication)) return true;
  return launcher.launch(address, UrlLaunchMode::platformDefault);
}

}  // namespace vantrel
