/*
 * Checks isWellFormedUtf8 on accepted and rejected byte sequences, and that utf16ToUtf8 converts
 * surrogate pairs but returns nullopt for an unpaired surrogate.
 */
#include "shared/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

// Lets the tests pass braced byte lists directly.
bool wellFormed(const std::vector<std::uint8_t>& bytes) {
  return isWellFormedUtf8(bytes);
}

TEST(Utf8Test, WellFormedSequencesAreAcceptedAndEveryMalformedKindRejected) {
  // An empty sequence counts as well formed.
  EXPECT_TRUE(wellFormed({}));
  EXPECT_TRUE(wellFormed({'C', 'O', 'M', '3'}));
  EXPECT_TRUE(wellFormed({0xC3, 0x9F}));              // ß
  EXPECT_TRUE(wellFormed({0xE4, 0xB8, 0xB2}));        // 串
  EXPECT_TRUE(wellFormed({0xF4, 0x8F, 0xBF, 0xBF}));  // U+10FFFF, the last code point
  const std::vector<std::vector<std::uint8_t>> malformed = {
      {0xFF},                    // never in UTF-8
      {0xC3},                    // cut short
      {0xC0, 0xAF},              // overlong
      {0xED, 0xA0, 0x80},        // surrogate
      {0xF4, 0x90, 0x80, 0x80},  // beyond U+10FFFF
      {'a', 0x80, 'b'},          // stray continuation byte
  };
  for (const auto& bytes : malformed)
    EXPECT_FALSE(wellFormed(bytes)) << ::testing::PrintToString(bytes);
}

TEST(Utf8Test, Utf16ConvertsPairsAndRefusesUnpairedSurrogates) {
  EXPECT_EQ(utf16ToUtf8(u""), "");
  EXPECT_EQ(utf16ToUtf8(u"COM3"), "COM3");
  EXPECT_EQ(utf16ToUtf8(u"\u00DF\u4E32\uFFFD"), "\u00DF\u4E32\uFFFD");
  EXPECT_EQ(utf16ToUtf8(u"\U0001F50C\U0010FFFF"), "\U0001F50C\U0010FFFF");
  // A lone high surrogate, a high surrogate followed by a non-surrogate, and a lone low surrogate
  // each give nullopt rather than a replacement character.
  EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD83D)}), std::nullopt);
  EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD83D), u'a'}), std::nullopt);
  EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC0C)}), std::nullopt);
}

}  // namespace
}  // namespace vantrel
