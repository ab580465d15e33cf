/*
 * Joins the pairs as "key: value", separated by ", " inside braces, with no quoting or escaping of
 * either text.
 */
#include "features/firmware/firmware_error_details.h"

namespace vantrel {

std::string formatFirmwareErrorDetails(const FirmwareErrorDetails& details) {
  std::string text = "{";
  for (std::size_t i = 0; i < details.size(); ++i) {
    if (i > 0) text += ", ";
    text += details[i].first + ": " + details[i].second;
  }
  return text + "}";
}

}  // namespace vantrel
