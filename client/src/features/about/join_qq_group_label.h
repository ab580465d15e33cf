#pragma once

#include <string>

#include "i18n/app_locale.h"

namespace vantrel {

// The label of the about page's link to the sensor's user group, in the language of the UI
// locale (mapped to one of the four application locales first). Not a translation key: the
// group's name is written the way each community spells it.
std::string joinQqGroupLabel(const UiLocale& locale);

}  // namespace vantrel
