#include "i18n/app_localization.h"

namespace vantrel {
namespace {

// Replaces every occurrence of `placeholder`, continuing after each inserted value so that a
// value containing its own placeholder is not expanded again.
void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

AppLocalization AppLocalization::load(const TranslationAssetReader& read, const AppLocale& locale) {
  return AppLocalization(loadTranslations(read, locale.locale()));
}

std::string AppLocalization::tr(std::string_view key, const MessageParams& params) const {
  std::optional<std::string> text = translations_.lookup(key);
  if (!text) return std::string(key);
  for (const auto& [name, value] : params)
    replaceAll(*text, "{" + name + "}", value);
  return *text;
}

std::string AppLocalization::userMessage(const std::optional<UserMessage>& message,
                                         std::string_view fallback) const {
  if (!message) return std::string(fallback);
  std::string text = tr(message->key, message->params);
  if (text == message->key) return std::string(fallback);
  return text;
}

}  // namespace vantrel
