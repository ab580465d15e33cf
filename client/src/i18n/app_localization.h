#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "i18n/app_locale.h"
#include "i18n/translation_map.h"
#include "i18n/user_message.h"

namespace vantrel {

// The lookups every screen uses, over the merged translations of the current locale.
class AppLocalization {
 public:
  AppLocalization() = default;
  explicit AppLocalization(TranslationMap translations) : translations_(std::move(translations)) {}

  // Loads the locale's translations (its own document over the "zh_CN" document).
  static AppLocalization load(const TranslationAssetReader& read, const AppLocale& locale);

  // The key's translation with every "{name}" of each parameter replaced by its value, parameter
  // by parameter in the given order; placeholders no parameter names stay as written. A key
  // without a translation yields the key itself.
  std::string tr(std::string_view key, const MessageParams& params = {}) const;

  // The translation of the message's key (without parameters); the fallback when there is no
  // message or no translation.
  std::string userMessage(const std::optional<UserMessage>& message,
                          std::string_view fallback) const;

 private:
  TranslationMap translations_;
};

}  // namespace vantrel
