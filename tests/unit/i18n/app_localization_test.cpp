/*
 * Checks how a loaded localization translates keys. load takes a locale and a reader that returns
 * a document's text by file name, or nothing. For zh_TW it reads that locale's document and then
 * zh_CN.json, merging them so that the locale's own members win, while zh_CN reads only its own.
 * tr looks a dotted key up in the result and fills {name} placeholders from the parameters in
 * order; when no text is found it returns the key itself, and userMessage returns a given fallback
 * text instead.
 */
#include "i18n/app_localization.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Small translation documents standing in for the application's assets.
const std::map<std::string, std::string, std::less<>> kDocuments{
    {"zh_CN.json", R"({
      "about": {"versionValue": "版本 {version}", "company": "公司"},
      "errors": {"serial": {"disconnected": "串口已断开"}},
      "nav": {"overview": "概览", "about": "关于"},
      "onlyChinese": {"hint": "仅中文"},
      "mixed": {"text": "中文", "group": {"a": "甲", "b": "乙"}}
    })"},
    {"en.json", R"({
      "about": {"versionValue": "Version {version}", "twice": "{name} and {name}",
                "two": "{a}-{b}", "chain": "{a}"},
      "errors": {"serial": {"disconnected": "Serial port disconnected"}},
      "nav": {"overview": "Overview"},
      "mixed": {"text": {"nested": "now an object"}, "group": {"b": "B"}},
      "number": 7
    })"},
    {"ja.json", "{ not json"},
};

// Reader in the shape load expects, giving an empty optional for a name with no document.
std::optional<std::string> readFixture(std::string_view name) {
  const auto document = kDocuments.find(name);
  if (document == kDocuments.end()) return std::nullopt;
  return document->second;
}

struct TrCase {
  std::string name;
  std::string key;
  MessageParams params;
  std::string expected;
};

class AppLocalizationTrTest : public testing::TestWithParam<TrCase> {};

TEST_P(AppLocalizationTrTest, TranslatesInEnglish) {
  const AppLocalization english = AppLocalization::load(readFixture, AppLocale::en());
  EXPECT_EQ(english.tr(GetParam().key, GetParam().params), GetParam().expected);
}

// A worked example, ParametersInOrder: the first parameter turns {a} into {b}, and the second then
// turns that into B. A value equal to its own placeholder leaves the text as it was, so
// replacement does not loop. Keys that stop at an object or a number, step past a text, or are
// missing or empty all come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, AppLocalizationTrTest,
    testing::Values(
        TrCase{"Plain", "nav.overview", {}, "Overview"},
        TrCase{"Placeholder", "about.versionValue", {{"version", "1.0.1+2"}}, "Version 1.0.1+2"},
        TrCase{"PlaceholderTwice", "about.twice", {{"name", "X"}}, "X and X"},
        TrCase{"PlaceholderWithoutParameterStays", "about.versionValue", {}, "Version {version}"},
        TrCase{"OnlyOneOfTwoGiven", "about.two", {{"b", "2"}}, "{a}-2"},
        TrCase{"UnusedParameterIgnored", "nav.overview", {{"x", "y"}}, "Overview"},
        // Parameters are applied in order: a value may hold a later parameter's placeholder.
        TrCase{"ParametersInOrder", "about.chain", {{"a", "{b}"}, {"b", "B"}}, "B"},
        TrCase{"ValueHoldingItsOwnPlaceholder",
               "about.twice",
               {{"name", "{name}"}},
               "{name} and {name}"},
        TrCase{"OnlyInFallbackShowsChinese", "onlyChinese.hint", {}, "仅中文"},
        TrCase{"FallbackMemberBesideOwn", "nav.about", {}, "关于"},
        TrCase{"ObjectsMergedMemberByMember", "mixed.group.a", {}, "甲"},
        TrCase{"OwnMemberWins", "mixed.group.b", {}, "B"},
        TrCase{"OwnObjectReplacesFallbackText", "mixed.text.nested", {}, "now an object"},
        TrCase{"KeyReachingObjectIsItself", "mixed.text", {}, "mixed.text"},
        TrCase{"KeyReachingNumberIsItself", "number", {}, "number"},
        TrCase{"StepThroughTextIsItself", "nav.overview.more", {}, "nav.overview.more"},
        TrCase{"MissingKeyIsItself", "nav.missing", {{"x", "y"}}, "nav.missing"},
        TrCase{"EmptyKeyIsItself", "", {}, ""}),
    [](const auto& info) { return info.param.name; });

TEST(AppLocalizationTest, ChineseUsesItsOwnDocumentOnly) {
  const AppLocalization chinese = AppLocalization::load(readFixture, AppLocale::zhCN());
  EXPECT_EQ(chinese.tr("about.versionValue", {{"version", "2.0"}}), "版本 2.0");
  // about.twice exists only in en.json, so the Chinese localization never sees English members.
  EXPECT_EQ(chinese.tr("about.twice"), "about.twice");
}

// zh_TW.json is absent and ja.json does not parse, so both loads fall back to the Chinese document
// alone.
TEST(AppLocalizationTest, MalformedOrMissingDocumentFallsBackToChinese) {
  const AppLocalization japanese = AppLocalization::load(readFixture, AppLocale::ja());
  EXPECT_EQ(japanese.tr("nav.overview"), "概览");
  const AppLocalization traditional = AppLocalization::load(readFixture, AppLocale::zhTW());
  EXPECT_EQ(traditional.tr("about.company"), "公司");
  // With no document at all tr still returns the key, not an empty string.
  const AppLocalization nothing = AppLocalization::load(
      [](std::string_view) { return std::optional<std::string>(); }, AppLocale::en());
  EXPECT_EQ(nothing.tr("nav.overview"), "nav.overview");
}

TEST(AppLocalizationTest, DocumentsAreReadByLocaleName) {
  std::vector<std::string> names;
  const auto recordingReader = [&names](std::string_view name) {
    names.emplace_back(name);
    return readFixture(name);
  };
  AppLocalization::load(recordingReader, AppLocale::zhTW());
  AppLocalization::load(recordingReader, AppLocale::zhCN());
  // zh_TW reads its own name and then the fallback, while zh_CN reads zh_CN.json once, not twice.
  EXPECT_EQ(names, (std::vector<std::string>{"zh_TW.json", "zh_CN.json", "zh_CN.json"}));
  // The document name joins language and region with an underscore and leaves the script out.
  EXPECT_EQ(translationDocumentName(UiLocale{"en", "US", "Latn"}), "en_US");
}

struct UserMessageCase {
  std::string name;
  std::optional<UserMessage> message;
  std::string expected;
};

class AppLocalizationUserMessageTest : public testing::TestWithParam<UserMessageCase> {};

TEST_P(AppLocalizationUserMessageTest, TranslatesOrFallsBack) {
  const AppLocalization english = AppLocalization::load(readFixture, AppLocale::en());
  // The second argument is what userMessage returns when the message is absent or has no text.
  EXPECT_EQ(english.userMessage(GetParam().message, "串口未连接"), GetParam().expected);
}

// A key that is missing or reaches an object gives the fallback text here, where tr would give the
// key.
INSTANTIATE_TEST_SUITE_P(
    Table, AppLocalizationUserMessageTest,
    testing::Values(UserMessageCase{"NoMessage", std::nullopt, "串口未连接"},
                    UserMessageCase{"Translated", UserMessage("errors.serial.disconnected"),
                                    "Serial port disconnected"},
                    UserMessageCase{"NoTranslationGivesFallbackNotKey",
                                    UserMessage("errors.serial.unknown"), "串口未连接"},
                    UserMessageCase{"KeyReachingObjectGivesFallback", UserMessage("errors.serial"),
                                    "串口未连接"},
                    // The message's parameters fill its placeholders, as with tr().
                    UserMessageCase{"ParametersApplied",
                                    UserMessage("about.versionValue", {{"version", "1.0"}}),
                                    "Version 1.0"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vantrel
