#pragma once

#include <QString>

namespace vantrel {

// Makes Qt's own texts (the context menus of text fields and selectable labels, the file dialog)
// follow the UI language: installs the system's Qt translations for the locale code ("zh_CN",
// "zh_TW", "en", "ja") in place of the previous ones. Without translations on the system, Qt's
// English texts stay.
void useQtTranslationsFor(const QString& localeCode);

}  // namespace vantrel
