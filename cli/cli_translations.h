#pragma once

#include <string>

#include "i18n/app_localization.h"

namespace vantrel::cli {

// The tool's English texts: "en" over "zh_CN", the documents compiled into the program
// (":/assets/translations/") or, in a build without them, from a "translations" folder next to
// the program. Keys without a document show as the key.
AppLocalization loadEnglishTexts(const std::string& programDirectory);

}  // namespace vantrel::cli
