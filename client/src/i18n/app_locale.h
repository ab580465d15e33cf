#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A UI locale as the toolkit describes it. The script is carried but never used for matching.
struct UiLocale {
  std::string languageCode;
  std::optional<std::string> countryCode;
  std::optional<std::string> scriptCode;

  friend bool operator==(const UiLocale&, const UiLocale&) = default;
};

// One of the four UI locales. The four are shared constants; two values are the same locale
// when their codes are equal.
class AppLocale {
 public:
  // "zh_CN" (default and translation fallback), "zh_TW", "en", "ja": the language menu's order.
  static const std::array<AppLocale, 4>& values();
  static const AppLocale& zhCN() { return values()[0]; }
  static const AppLocale& zhTW() { return values()[1]; }
  static const AppLocale& en() { return values()[2]; }
  static const AppLocale& ja() { return values()[3]; }

  // The locale whose code equals the text exactly (case-sensitive); "zh_CN" for none or no match.
  static const AppLocale& fromCode(std::optional<std::string_view> code);
  // The best match for a UI locale: same language and country (an absent country matches only an
  // absent one), else same language with no country of its own, else "zh_CN".
  static const AppLocale& fromLocale(const UiLocale& locale);

  // The value stored in the preferences ("zh_TW").
  const std::string& code() const { return code_; }
  const UiLocale& locale() const { return locale_; }
  // The locale's own name ("繁體字").
  const std::string& label() const { return label_; }

  friend bool operator==(const AppLocale& a, const AppLocale& b) { return a.code_ == b.code_; }

 private:
  AppLocale(std::string code, UiLocale locale, std::string label)
      : code_(std::move(code)), locale_(std::move(locale)), label_(std::move(label)) {}

  std::string code_;
  UiLocale locale_;
  std::string label_;
};

}  // namespace vantrel
