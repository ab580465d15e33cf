/*
 * Formats a software-version byte as its two four-bit halves in decimal, joined by a dot.
 */
#include "features/firmware_page/firmware_version_text.h"

namespace vantrel {

std::string packageVersionText(int softwareVersion) {
  return std::to_string((softwareVersion >> 4) & 0x0F) + "." +
         std::to_string(softwareVersion & 0x0F);
}

}  // namespace vantrel
