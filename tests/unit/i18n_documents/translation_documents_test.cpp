// The four translation documents shipped in client/assets/translations: each holds every key
// the product's sources name, all hold the keys of the Chinese one (the fallback) as non-empty
// strings, and each key has the same placeholders in all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "i18n/app_locale.h"
#include "support/translation_documents.h"

namespace vantrel::testing {
namespace {

// Code of the reference document for keys and placeholders; every locale is compared against it,
// zh_CN against itself included.
const std::string kFallbackLocale = "zh_CN";

// Only the keys of the flattened document matter here; the values are checked in the tests
// themselves.
std::set<std::string> keysOf(const TranslationLeaves& leaves) {
  std::set<std::string> keys;
  for (const auto& [key, value] : leaves)
    keys.insert(key);
  return keys;
}

// Every text literal in the product's sources that reads as a key of one of `sections`
// ("overview.title"), with a file that names it. Keys put together at run time (a prefix and a
// code's name) are the concern of the tests of those codes.
std::map<std::string, std::string> keysNamedInSources(const std::set<std::string>& sections) {
  // Matches a double-quoted literal that starts with a lowercase letter and has at least one dot,
  // such as "overview.title". The section filter below drops matches whose first segment is not a
  // section, such as file names.
  static const std::regex literal(R"re("([a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9]+)+)")re");
  std::map<std::string, std::string> named;
  const std::filesystem::path root(VANTREL_SOURCE_DIR);
  // Only these source folders are scanned, and only the .cpp and .h files in them.
  for (const char* folder : {"client/src", "cli", "host"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const std::string source = text.str();
      for (auto it = std::sregex_iterator(source.begin(), source.end(), literal);
           it != std::sregex_iterator(); ++it) {
        const std::string key = (*it)[1];
        if (sections.contains(key.substr(0, key.find('.')))) {
          // emplace keeps the first file found for a key, which is enough to point at one place
          // that names it.
          named.emplace(key, std::filesystem::relative(entry.path(), root).string());
        }
      }
    }
  }
  return named;
}

class TranslationDocument : public ::testing::TestWithParam<std::string> {
 protected:
  // Each test reads the document for its locale parameter and the fallback document afresh.
  const TranslationLeaves leaves = translationLeaves(GetParam());
  const TranslationLeaves fallback = translationLeaves(kFallbackLocale);
};

TEST_P(TranslationDocument, HoldsTheKeysOfTheFallbackAsNonEmptyStrings) {
  for (const auto& [key, value] : leaves) {
    // ASSERT stops at the first value that is not a string, because get<std::string> below applies
    // only to strings.
    ASSERT_TRUE(value.is_string()) << key << " is not a string";
    EXPECT_FALSE(value.get<std::string>().empty()) << key << " is empty";
  }
  const std::set<std::string> expected = keysOf(fallback);
  const std::set<std::string> actual = keysOf(leaves);
  std::vector<std::string> missing;
  std::vector<std::string> unexpected;
  // Both sets are sorted, as set_difference requires. Missing keys are fallback keys this document
  // lacks, and unexpected keys are the ones only this document has.
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(unexpected));
  EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(unexpected.empty()) << "unexpected: " << ::testing::PrintToString(unexpected);
}

TEST_P(TranslationDocument, HoldsEveryKeyTheSourcesName) {
  std::set<std::string> sections;
  // Sections are the first key segments of this document, so a source literal under an unknown
  // section is not treated as a key.
  for (const auto& [key, value] : leaves)
    sections.insert(key.substr(0, key.find('.')));
  const std::map<std::string, std::string> named = keysNamedInSources(sections);
  // A wrong source directory would find no keys, and without this check the loop below would pass
  // with nothing checked.
  ASSERT_FALSE(named.empty()) << "no key found in the sources under " << VANTREL_SOURCE_DIR;
  for (const auto& [key, file] : named) {
    EXPECT_TRUE(leaves.contains(key)) << key << " (named in " << file << ") is missing";
  }
}

TEST_P(TranslationDocument, GivesEachKeyThePlaceholdersOfTheFallback) {
  for (const auto& [key, value] : leaves) {
    const auto original = fallback.find(key);
    if (original == fallback.end() || !value.is_string() || !original->second.is_string()) {
      continue;  // the key test above reports these
    }
    // The placeholder sets are compared whole, so an added, dropped or renamed placeholder fails
    // for that key.
    EXPECT_EQ(placeholdersIn(value.get<std::string>()),
              placeholdersIn(original->second.get<std::string>()))
        << key;
  }
}

TEST_P(TranslationDocument, NamesEachPageInTheRailWithThePagesOwnTerm) {
  const auto lower = [](std::string text) {
    // In the default C locale tolower changes only ASCII letters, so Chinese and Japanese labels
    // are compared as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  for (const auto& [railKey, titleKey] :
       std::vector<std::pair<std::string, std::string>>{{"nav.overview", "overview.title"},
                                                        {"nav.serial", "serialConsole.title"},
                                                        {"nav.calibration", "calibration.title"},
                                                        {"nav.simulation", "simulation.title"},
                                                        {"nav.qcInfo", "qcInfo.title"}}) {
    const std::string rail = lower(leaves.at(railKey).get<std::string>());
    const std::string title = lower(leaves.at(titleKey).get<std::string>());
    // The rail label, lower-cased, must appear inside the page's lower-cased title.
    EXPECT_NE(title.find(rail), std::string::npos) << railKey << " \"" << rail << "\" in " << title;
  }
}

std::vector<std::string> localeCodes() {
  std::vector<std::string> codes;
  // The list comes from AppLocale::values(), so a locale added there gets these tests too.
  for (const AppLocale& locale : AppLocale::values())
    codes.push_back(locale.code());
  return codes;
}

INSTANTIATE_TEST_SUITE_P(AllLocales, TranslationDocument, ::testing::ValuesIn(localeCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Each instance is named by its locale code, such as zh_CN.
                           return info.param;
                         });

}  // namespace
}  // namespace vantrel::testing
