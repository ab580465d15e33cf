/*
 * Checks TranslationMap in three parts. decode yields an empty map for anything other than one
 * complete JSON object, and merged lays an own map over a base map member by member at every
 * depth. lookup takes a dotted path and finds only texts.
 */
#include "i18n/translation_map.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

TEST(TranslationMapTest, DocumentsThatAreNoObjectDecodeEmpty) {
  // Covers empty input, JSON that is not an object, a cut-off object, trailing text and a string
  // holding a raw byte pair.
  for (const std::string document : {"", "[]", "\"text\"", "42", "{\"a\": ",
                                     "{\"a\": \"x\"} trailing", "{\"a\": \"\xC3\x28\"}"}) {
    EXPECT_EQ(TranslationMap::decode(document).lookup("a"), std::nullopt) << document;
  }
  EXPECT_EQ(TranslationMap::decode(R"({"a": "x"})").lookup("a"), "x");
}

TEST(TranslationMapTest, MergeGoesDeepAndKeepsBothSides) {
  const TranslationMap merged = TranslationMap::merged(
      TranslationMap::decode(R"({"a": {"b": {"c": "base c", "d": "base d"}}, "e": "base e"})"),
      TranslationMap::decode(R"({"a": {"b": {"c": "own c"}, "f": "own f"}, "e": {"g": "own g"}})"));
  EXPECT_EQ(merged.lookup("a.b.c"), "own c");
  EXPECT_EQ(merged.lookup("a.b.d"), "base d");
  EXPECT_EQ(merged.lookup("a.f"), "own f");
  // The own object under e replaces the base text, so e itself is no longer a text and yields
  // nothing.
  EXPECT_EQ(merged.lookup("e"), std::nullopt);
  EXPECT_EQ(merged.lookup("e.g"), "own g");
}

TEST(TranslationMapTest, DeeplyNestedDocumentsMergeWithoutRecursion) {
  std::string deep;
  constexpr int kDepth = 20000;
  // 20000 nested objects, each with the single member a, around one string.
  for (int i = 0; i < kDepth; ++i)
    deep += R"({"a":)";
  deep += R"("leaf")";
  for (int i = 0; i < kDepth; ++i)
    deep += "}";
  const TranslationMap merged =
      TranslationMap::merged(TranslationMap::decode(deep), TranslationMap::decode(deep));
  // The path has 20000 segments, one per level of nesting.
  std::string key = "a";
  for (int i = 1; i < kDepth; ++i)
    key += ".a";
  EXPECT_EQ(merged.lookup(key), "leaf");
}

}  // namespace
}  // namespace vantrel
