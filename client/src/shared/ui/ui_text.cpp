/*
 * Keeps one process-wide AppLocalization in a function-local static and sends every widget lookup
 * through it, turning its UTF-8 results into QString.
 */
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
AppLocalization& installed() {
  static AppLocalization localization;
  return localization;
}
}  // namespace

const AppLocalization& currentLocalization() {
  return installed();
}

// Move-assigns into the same static, so a reference taken earlier from currentLocalization() sees
// the new translations.
void installLocalization(AppLocalization localization) {
  installed() = std::move(localization);
}

QString uiTr(std::string_view key, const MessageParams& params) {
  return toQString(currentLocalization().tr(key, params));
}

QString uiMessage(const std::optional<UserMessage>& message, std::string_view fallback) {
  return toQString(currentLocalization().userMessage(message, fallback));
}

}  // namespace vantrel
