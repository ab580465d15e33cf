#pragma once

// The translation documents shipped in client/assets/translations, as the tests read them.

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vantrel::testing {

// Every leaf of a document as "a.b.c" -> value.
using TranslationLeaves = std::map<std::string, nlohmann::json>;

namespace detail {

inline void collectLeaves(const nlohmann::json& node, const std::string& prefix,
                          TranslationLeaves& leaves) {
  for (const auto& [name, value] : node.items()) {
    const std::string key = prefix.empty() ? name : prefix + "." + name;
    if (value.is_object()) {
      collectLeaves(value, key, leaves);
    } else {
      leaves[key] = value;
    }
  }
}

}  // namespace detail

// The document of the locale `code` ("zh_CN"), leaf by leaf; throws when it is missing or not an
// object of JSON.
inline TranslationLeaves translationLeaves(const std::string& code) {
  std::ifstream file(std::filesystem::path(VANTREL_SOURCE_DIR) / "client/assets/translations" /
                     (code + ".json"));
  if (!file) throw std::runtime_error("missing translation document " + code);
  std::stringstream text;
  text << file.rdbuf();
  const nlohmann::json document = nlohmann::json::parse(text.str());
  if (!document.is_object()) throw std::runtime_error(code + " is not a JSON object");
  TranslationLeaves leaves;
  detail::collectLeaves(document, "", leaves);
  return leaves;
}

// The names of the "{name}" placeholders in `text`.
inline std::set<std::string> placeholdersIn(const std::string& text) {
  static const std::regex placeholder(R"(\{([A-Za-z]+)\})");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

}  // namespace vantrel::testing
