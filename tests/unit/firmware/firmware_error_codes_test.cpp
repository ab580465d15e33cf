// Every firmware error a user can meet has its text in each translation document, with the
// placeholders of its parameters, and the Chinese document says what the code falls back to.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/firmware/firmware_file_exception.h"
#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "features/firmware/iap_firmware_exception.h"
#include "i18n/app_locale.h"
#include "support/translation_documents.h"

namespace vantrel {
namespace {

// One error code as these checks see it: its printed name, the built-in text it falls back to, and
// its user message key with parameters.
struct FirmwareError {
  std::string name;
  std::string fallback;
  UserMessage message;
};

// Each value of `Code` from the first to `last`, as the code describes it.
template <typename Code>
void addEach(Code last, std::vector<FirmwareError>& errors) {
  // Walks the integers 0 to last, so it covers a whole enum only if the values run from 0 without
  // gaps and `last` is the highest.
  for (int value = 0; value <= static_cast<int>(last); ++value) {
    const auto code = static_cast<Code>(value);
    errors.push_back(
        {std::string(name(code)), std::string(fallbackText(code)), toUserMessage(code)});
  }
}

const std::vector<FirmwareError>& firmwareErrors() {
  // Built once, on first use, and shared by every test below.
  static const std::vector<FirmwareError> errors = [] {
    std::vector<FirmwareError> all;
    addEach(FirmwarePackageErrorCode::packageLengthMismatch, all);
    addEach(FirmwareFileErrorCode::tooLarge, all);
    addEach(IapFirmwareErrorCode::rejected, all);
    addEach(FirmwareVerificationFailure::versionMismatch, all);
    return all;
  }();
  return errors;
}

// Only parameter names matter; they are compared with the placeholder names found in a
// translation.
std::set<std::string> parameterNames(const UserMessage& message) {
  std::set<std::string> names;
  for (const auto& [parameter, value] : message.params)
    names.insert(parameter);
  return names;
}

TEST(FirmwareErrorCodesTest, EachCodeHasItsOwnKeyAndFallbackText) {
  std::set<std::string> keys;
  std::set<std::string> texts;
  for (const FirmwareError& error : firmwareErrors()) {
    EXPECT_FALSE(error.fallback.empty()) << error.name;
    // insert().second is false for a value already present, so two codes sharing a key or a
    // fallback text fail here.
    EXPECT_TRUE(keys.insert(error.message.key).second) << error.message.key << " twice";
    EXPECT_TRUE(texts.insert(error.fallback).second) << error.fallback << " twice";
  }
}

TEST(FirmwareErrorCodesTest, TheChineseDocumentSaysEachFallbackText) {
  const testing::TranslationLeaves leaves = testing::translationLeaves("zh_CN");
  for (const FirmwareError& error : firmwareErrors()) {
    const auto text = leaves.find(error.message.key);
    ASSERT_NE(text, leaves.end()) << error.message.key;
    // The zh_CN leaf must match the fallback text character for character.
    EXPECT_EQ(text->second, error.fallback) << error.message.key;
  }
}

TEST(FirmwareErrorCodesTest, EachDocumentHasEveryCodesTextWithItsPlaceholders) {
  for (const AppLocale& locale : AppLocale::values()) {
    const testing::TranslationLeaves leaves = testing::translationLeaves(locale.code());
    for (const FirmwareError& error : firmwareErrors()) {
      const auto text = leaves.find(error.message.key);
      ASSERT_NE(text, leaves.end()) << locale.code() << ": " << error.message.key;
      // A leaf that is not a string, such as a nested object, fails before its placeholders are
      // read.
      ASSERT_TRUE(text->second.is_string()) << locale.code() << ": " << error.message.key;
      // Set equality: a translation may neither omit a parameter nor name one that the message
      // does not pass.
      EXPECT_EQ(testing::placeholdersIn(text->second.get<std::string>()),
                parameterNames(error.message))
          << locale.code() << ": " << error.message.key;
    }
  }
}

// what() prints the exception type, then Enum.code, then the details in braces, which stay empty
// when there are none.
TEST(FirmwareErrorCodesTest, ExceptionsNameTheirCode) {
  EXPECT_STREQ(FirmwarePackageException(FirmwarePackageErrorCode::packageInvalidMagic).what(),
               "FirmwarePackageException(FirmwarePackageErrorCode.packageInvalidMagic, {})");
  const IapFirmwareException rejected(IapFirmwareErrorCode::rejected);
  EXPECT_STREQ(rejected.what(), "IapFirmwareException(IapFirmwareErrorCode.rejected, {})");
  EXPECT_TRUE(rejected.details().empty());
}

}  // namespace
}  // namespace vantrel
