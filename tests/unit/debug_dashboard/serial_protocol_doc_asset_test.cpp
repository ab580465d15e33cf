/*
 * Checks which protocol document a UI locale gets: Traditional Chinese only for zh with country
 * TW, English for en with or without a country, Japanese for ja, and the Simplified Chinese
 * document for every other locale, including zh_CN, zh_HK, bare zh and fr.
 */
#include "features/debug_dashboard/serial_protocol_doc_asset.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(SerialProtocolDocAsset, EachLocaleGetsItsDocumentAndOthersTheSimplifiedChinese) {
  const struct {
    UiLocale locale;
    const char* asset;
  } cases[] = {
      {{"zh", "TW", std::nullopt}, "assets/docs/serial_protocol_zh_TW.md"},
      {{"en", std::nullopt, std::nullopt}, "assets/docs/serial_protocol_en.md"},
      {{"en", "US", std::nullopt}, "assets/docs/serial_protocol_en.md"},
      {{"ja", "JP", std::nullopt}, "assets/docs/serial_protocol_ja.md"},
      {{"zh", "CN", std::nullopt}, "assets/docs/用户串口文档.md"},
      {{"zh", "HK", std::nullopt}, "assets/docs/用户串口文档.md"},
      {{"zh", std::nullopt, std::nullopt}, "assets/docs/用户串口文档.md"},
      {{"fr", "FR", std::nullopt}, "assets/docs/用户串口文档.md"},
  };
  for (const auto& c : cases) {
    // The trace label is, for example, zh_TW, with - for a missing country.
    SCOPED_TRACE(c.locale.languageCode + "_" + c.locale.countryCode.value_or("-"));
    EXPECT_EQ(serialProtocolDocAssetForLocale(c.locale), c.asset);
  }
}

}  // namespace
}  // namespace vantrel
