/*
 * Keeps the four locales in a function-local static array built on first use, and maps a stored
 * code or a toolkit locale onto one of its entries by linear scan, returning the "zh_CN" entry
 * whenever nothing matches.
 */
#include "i18n/app_locale.h"

namespace vantrel {

const std::array<AppLocale, 4>& AppLocale::values() {
  static const std::array<AppLocale, 4> locales{
      AppLocale("zh_CN", UiLocale{"zh", "CN", std::nullopt}, "简体字"),
      AppLocale("zh_TW", UiLocale{"zh", "TW", std::nullopt}, "繁體字"),
      AppLocale("en", UiLocale{"en", std::nullopt, std::nullopt}, "English"),
      AppLocale("ja", UiLocale{"ja", std::nullopt, std::nullopt}, "日本語"),
  };
  return locales;
}

const AppLocale& AppLocale::fromCode(std::optional<std::string_view> code) {
  if (code) {
    for (const AppLocale& candidate : values()) {
      if (candidate.code_ == *code) return candidate;
    }
  }
  return zhCN();
}

const AppLocale& AppLocale::fromLocale(const UiLocale& locale) {
  for (const AppLocale& candidate : values()) {
    if (candidate.locale_.languageCode == locale.languageCode &&
        candidate.locale_.countryCode == locale.countryCode) {
      return candidate;
    }
  }
  // Reached only without an exact match: "en" with "US" gets "en", but "zh" with "HK" finds no
  // country-less "zh" entry and falls through to "zh_CN".
  for (const AppLocale& candidate : values()) {
    if (candidate.locale_.languageCode == locale.languageCode && !candidate.locale_.countryCode) {
      return candidate;
    }
  }
  return zhCN();
}

}  // namespace vantrel
