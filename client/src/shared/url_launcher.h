#pragma once

#include <string>

namespace vantrel {

// How an address is to be opened outside the application.
enum class UrlLaunchMode {
  // In another application, normally the system's browser.
  externalApplication,
  // Whatever the platform does with the address by default.
  platformDefault,
};

// Hands addresses to the system. The desktop implementation opens only web addresses.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // False when the address was refused or nothing could open it.
  virtual bool launch(const std::string& address, UrlLaunchMode mode) = 0;
};

// Opens the address in an external application and, when that did not work, tries once more in
// the platform's default way. Returns whether either worked.
bool openUrl(UrlLauncher& launcher, const std::string& address);

}  // namespace vantrel
