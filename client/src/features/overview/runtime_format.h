#pragma once

#include <cstdint>
#include <string>

#include "i18n/app_localization.h"
#include "i18n/user_message.h"

namespace vantrel {

// The board's run time as a translatable message: seconds alone under a minute, then minutes and
// two-digit seconds, then hours with two-digit minutes and seconds.
UserMessage runtimeMessage(std::uint64_t seconds);

// The run time as text in the given translations.
std::string formatRuntimeSeconds(const AppLocalization& localization, std::uint64_t seconds);

}  // namespace vantrel
