/*
 * Turns JSON translation documents into trees, layers a locale's document over the fallback
 * document, and resolves dotted keys against the result. loadTranslations derives the document
 * name from the locale and reads it through the given asset reader. It then merges it over the
 * fallback unless it is the fallback itself. A missing or malformed document counts as the empty
 * map at every step.
 */
#include "i18n/translation_map.h"

#include <utility>
#include <vector>

namespace vantrel {

TranslationMap TranslationMap::decode(std::string_view document) {
  // Parsing without exceptions yields a discarded value on bad input, which is not an object and
  // so gives the empty map.
  nlohmann::json root = nlohmann::json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return TranslationMap();
  return TranslationMap(std::move(root));
}

TranslationMap TranslationMap::merged(TranslationMap fallback, TranslationMap own) {
  // An explicit work list instead of recursion: nesting depth comes from the documents.
  std::vector<std::pair<nlohmann::json*, nlohmann::json*>> pending{{&fallback.root_, &own.root_}};
  while (!pending.empty()) {
    auto [into, from] = pending.back();
    pending.pop_back();
    for (auto& [name, value] : from->items()) {
      const auto existing = into->find(name);
      if (existing != into->end() && existing->is_object() && value.is_object()) {
        // Both sides are objects, so the pair is queued and their members merge one level down:
        // fallback {"a":{"x":"1","y":"2"}} with own {"a":{"y":"3"}} gives {"a":{"x":"1","y":"3"}}.
        pending.emplace_back(&*existing, &value);
      } else {
        (*into)[name] = std::move(value);
      }
    }
  }
  return fallback;
}

std::optional<std::string> TranslationMap::lookup(std::string_view key) const {
  const nlohmann::json* node = &root_;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = key.find('.', start);
    // For "qcInfo.voltage" the first pass takes "qcInfo" (dot at 6, length 6 - 0), and the second
    // takes "voltage" through to the end.
    const std::string segment(key.substr(start, dot == std::string_view::npos ? dot : dot - start));
    const auto member = node->find(segment);
    if (member == node->end()) return std::nullopt;
    if (dot == std::string_view::npos) {
      if (!member->is_string()) return std::nullopt;
      return member->get<std::string>();
    }
    // Stepping into a text or number leads nowhere: no later segment can reach a text.
    if (!member->is_object()) return std::nullopt;
    node = &*member;
    start = dot + 1;
  }
}

std::string translationDocumentName(const UiLocale& locale) {
  std::string name = locale.languageCode;
  if (locale.countryCode) name += "_" + *locale.countryCode;
  return name;
}

namespace {

TranslationMap readDocument(const TranslationAssetReader& read, const std::string& name) {
  const std::optional<std::string> document = read(name + ".json");
  return document ? TranslationMap::decode(*document) : TranslationMap();
}

}  // namespace

TranslationMap loadTranslations(const TranslationAssetReader& read, const UiLocale& locale) {
  const std::string name = translationDocumentName(locale);
  TranslationMap own = readDocument(read, name);
  // The fallback locale is not merged with itself, so its document is read only once.
  if (name == kFallbackTranslationDocument) return own;
  return TranslationMap::merged(readDocument(read, std::string(kFallbackTranslationDocument)),
                                std::move(own));
}

}  // namespace vantrel
