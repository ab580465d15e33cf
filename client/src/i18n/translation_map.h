#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "i18n/app_locale.h"

namespace vantrel {

// The translations of one locale: a tree of objects whose leaves are texts, addressed by
// dot-separated keys ("qcInfo.voltage").
class TranslationMap {
 public:
  TranslationMap() = default;

  // A translation document's map; a document that does not decode, or is no JSON object, gives
  // the empty map.
  static TranslationMap decode(std::string_view document);

  // Starts from `fallback`; every member of `own` replaces the fallback's member of that name,
  // except that two objects are merged the same way, member by member.
  static TranslationMap merged(TranslationMap fallback, TranslationMap own);

  // The text the key reaches, or none when a segment is missing or the leaf is not a text.
  std::optional<std::string> lookup(std::string_view key) const;

 private:
  explicit TranslationMap(nlohmann::json root) : root_(std::move(root)) {}

  nlohmann::json root_ = nlohmann::json::object();
};

// Reads one translation document ("en.json") from the application's assets: its bytes, or none
// when there is no such document.
using TranslationAssetReader = std::function<std::optional<std::string>(std::string_view name)>;

// The fallback document's locale: its texts show wherever a locale's own document has a gap.
inline constexpr std::string_view kFallbackTranslationDocument = "zh_CN";

// The document of a locale: language code, then "_" and the country code when there is one
// ("zh_TW", "en"), without the ".json" extension.
std::string translationDocumentName(const UiLocale& locale);

// The locale's own document merged over the fallback document, as installed on every change of
// the UI locale. Missing or malformed documents count as empty.
TranslationMap loadTranslations(const TranslationAssetReader& read, const UiLocale& locale);

}  // namespace vantrel
