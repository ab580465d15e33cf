#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/app_localization.h"
#include "i18n/user_message.h"

namespace vantrel {

// The process-wide translations the widgets read. The application installs a new instance on
// every change of the UI locale; before that every key shows as itself.
const AppLocalization& currentLocalization();
void installLocalization(AppLocalization localization);

// The key's text in the current locale, with its named parameters replaced.
QString uiTr(std::string_view key, const MessageParams& params = {});
// The message's text, or `fallback` when there is no message or no translation of it.
QString uiMessage(const std::optional<UserMessage>& message, std::string_view fallback);

inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantrel
