/*
 * Checks the table of application locales, which has four entries in menu order, each with a code,
 * a UI locale and a native label. It also checks lookup by stored code, which must match exactly
 * and otherwise gives zh_CN, and the best match for a system locale by language and region. The
 * named accessors such as zhCN() and ja() return references into the same table that values()
 * returns.
 */
#include "i18n/app_locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantrel {
namespace {

TEST(AppLocaleTest, FourLocalesInMenuOrder) {
  const auto& locales = AppLocale::values();
  ASSERT_EQ(locales.size(), 4u);
  EXPECT_EQ(locales[0].code(), "zh_CN");
  EXPECT_EQ(locales[0].locale(), (UiLocale{"zh", "CN", std::nullopt}));
  EXPECT_EQ(locales[0].label(), "简体字");
  EXPECT_EQ(locales[1].code(), "zh_TW");
  EXPECT_EQ(locales[1].locale(), (UiLocale{"zh", "TW", std::nullopt}));
  EXPECT_EQ(locales[1].label(), "繁體字");
  EXPECT_EQ(locales[2].code(), "en");
  EXPECT_EQ(locales[2].locale(), (UiLocale{"en", std::nullopt, std::nullopt}));
  EXPECT_EQ(locales[2].label(), "English");
  EXPECT_EQ(locales[3].code(), "ja");
  EXPECT_EQ(locales[3].locale(), (UiLocale{"ja", std::nullopt, std::nullopt}));
  EXPECT_EQ(locales[3].label(), "日本語");
  // Addresses are compared because the accessors return the table's own entries, not copies.
  EXPECT_EQ(&AppLocale::zhCN(), &locales[0]);
  EXPECT_EQ(&AppLocale::ja(), &locales[3]);
}

struct CodeCase {
  std::optional<std::string> code;
  std::string expected;
};

class AppLocaleFromCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(AppLocaleFromCodeTest, MatchesCodeExactly) {
  const std::optional<std::string>& code = GetParam().code;
  // A missing code is passed as an empty optional, not an empty view, so the absent case is tested
  // apart from the empty string.
  const AppLocale& locale =
      AppLocale::fromCode(code ? std::optional<std::string_view>(*code) : std::nullopt);
  EXPECT_EQ(locale.code(), GetParam().expected);
}

// Matching is case-sensitive and does not accept a hyphen in place of the underscore. Every
// unknown, empty or absent code gives the first entry, zh_CN.
INSTANTIATE_TEST_SUITE_P(Table, AppLocaleFromCodeTest,
                         testing::Values(CodeCase{"zh_TW", "zh_TW"}, CodeCase{"en", "en"},
                                         CodeCase{"ja", "ja"}, CodeCase{"zh_CN", "zh_CN"},
                                         CodeCase{"ZH_TW", "zh_CN"}, CodeCase{"zh-TW", "zh_CN"},
                                         CodeCase{"EN", "zh_CN"}, CodeCase{"fr", "zh_CN"},
                                         CodeCase{"", "zh_CN"}, CodeCase{std::nullopt, "zh_CN"}));

struct LocaleCase {
  UiLocale locale;
  std::string expected;
};

class AppLocaleFromLocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(AppLocaleFromLocaleTest, PicksBestMatch) {
  EXPECT_EQ(AppLocale::fromLocale(GetParam().locale).code(), GetParam().expected);
}

// Only the TW region selects traditional Chinese; zh with HK, CN or no region falls to zh_CN.
// Other languages match on language alone, with or without a region, and an unsupported language
// such as fr gives zh_CN.
INSTANTIATE_TEST_SUITE_P(Table, AppLocaleFromLocaleTest,
                         testing::Values(LocaleCase{{"en", "US", std::nullopt}, "en"},
                                         LocaleCase{{"ja", "JP", std::nullopt}, "ja"},
                                         LocaleCase{{"zh", "TW", std::nullopt}, "zh_TW"},
                                         LocaleCase{{"zh", "CN", std::nullopt}, "zh_CN"},
                                         LocaleCase{{"zh", "HK", std::nullopt}, "zh_CN"},
                                         LocaleCase{{"zh", std::nullopt, std::nullopt}, "zh_CN"},
                                         LocaleCase{{"fr", std::nullopt, std::nullopt}, "zh_CN"},
                                         LocaleCase{{"en", std::nullopt, std::nullopt}, "en"},
                                         // The script is not considered.
                                         LocaleCase{{"zh", "TW", "Hans"}, "zh_TW"}));

TEST(AppLocaleTest, SameLocaleWhenCodesAreEqual) {
  // Equality goes by the entry picked, so a looked-up en equals the en accessor and differs from
  // ja.
  EXPECT_EQ(AppLocale::fromCode("en"), AppLocale::en());
  EXPECT_FALSE(AppLocale::fromCode("en") == AppLocale::ja());
}

}  // namespace
}  // namespace vantrel
