// Translation documents are read from the assets and merged over the fallback document. Any
// bytes must give a usable map, and the lookups must keep their promises on whatever came out.
// Input: fallback document, NUL, own document, NUL, keys separated by new lines.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/app_localization.h"

namespace {

std::vector<std::string_view> splitAt(std::string_view text, char separator, std::size_t parts) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < parts) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.push_back(text);
  pieces.resize(parts);
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = splitAt(input, '\0', 3);
  const std::string fallbackDocument(parts[0]);
  const std::string ownDocument(parts[1]);

  const vantrel::TranslationAssetReader read =
      [&](std::string_view name) -> std::optional<std::string> {
    if (name == "zh_CN.json") return fallbackDocument;
    if (name == "en.json") return ownDocument;
    return std::nullopt;
  };
  const vantrel::AppLocalization english =
      vantrel::AppLocalization::load(read, vantrel::AppLocale::en());
  const vantrel::AppLocalization japanese =
      vantrel::AppLocalization::load(read, vantrel::AppLocale::ja());
  const vantrel::TranslationMap own = vantrel::TranslationMap::decode(ownDocument);
  const vantrel::TranslationMap fallback = vantrel::TranslationMap::decode(fallbackDocument);

  const vantrel::MessageParams params{{"a", "{b}"}, {"b", "x"}, {"", "{}"}};
  for (const std::string_view key : splitAt(parts[2], '\n', 8)) {
    const std::string translated = english.tr(key);
    // The own document's texts win over the fallback's.
    if (const std::optional<std::string> ownText = own.lookup(key)) {
      if (translated != *ownText) std::abort();
    }
    // A locale without a document of its own shows the fallback exactly.
    const std::optional<std::string> fallbackText = fallback.lookup(key);
    if (japanese.tr(key) != fallbackText.value_or(std::string(key))) std::abort();
    // userMessage gives the translation, or the fallback text where tr would give the key.
    const std::string shown = english.userMessage(vantrel::UserMessage(std::string(key)), "\x01");
    if (shown != (translated == key ? std::string("\x01") : translated)) std::abort();
    english.tr(key, params);
  }
  return 0;
}
