#pragma once

#include <string>

#include "i18n/app_locale.h"

namespace vantrel {

// The packaged protocol document for a UI locale ("assets/docs/serial_protocol_en.md"); locales
// other than the four supported ones get the Simplified Chinese document.
std::string serialProtocolDocAssetForLocale(const UiLocale& locale);

}  // namespace vantrel
