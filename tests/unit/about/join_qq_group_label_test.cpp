/*
 * Checks that the join-group label follows the language and country of the UI locale, and that a
 * language with no text of its own gets the Simplified Chinese one.
 */
#include "features/about/join_qq_group_label.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(JoinQqGroupLabel, FollowsTheApplicationLocaleOfTheUiLocale) {
  const struct {
    UiLocale locale;
    const char* expected;
  } cases[] = {
      {{"en", std::nullopt, std::nullopt}, "Join the QQ group"},
      {{"en", "US", std::nullopt}, "Join the QQ group"},
      {{"zh", "CN", std::nullopt}, "加入QQ群"},
      {{"zh", "TW", std::nullopt}, "加入 QQ 群組"},
      {{"ja", "JP", std::nullopt}, "QQ グループに参加"},
      // No locale of its own: the default one.
      {{"fr", "FR", std::nullopt}, "加入QQ群"},
  };
  for (const auto& c : cases) {
    // Each case is traced as language_country, with nothing after the underscore when there is no
    // country.
    SCOPED_TRACE(c.locale.languageCode + "_" + c.locale.countryCode.value_or(""));
    EXPECT_EQ(joinQqGroupLabel(c.locale), c.expected);
  }
}

}  // namespace
}  // namespace vantrel
