/*
 * Checks the exception types' what() texts and accessors. It also checks how describeFailure turns
 * a caught exception into shown text plus an optional translation key, using the given FailureText
 * for any time-out.
 */
#include "shared/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

namespace vantrel {
namespace {

TEST(ErrorsTest, SerialPortErrorTextForms) {
  struct Case {
    std::string message;
    std::int64_t code;
    std::string text;
  };
  // A code of -1 drops the ", errno = N" part and an empty message drops the message, so with both
  // missing only "OS Error" is left.
  const Case cases[] = {
      {"Device or resource busy", 16, "OS Error: Device or resource busy, errno = 16"},
      {"Device or resource busy", -1, "OS Error: Device or resource busy"},
      {"", 5, "OS Error: errno = 5"},
      {"", -1, "OS Error"},
  };
  for (const auto& c : cases) {
    SerialPortError error(c.message, c.code);
    EXPECT_EQ(std::string(error.what()), c.text) << c.message << " " << c.code;
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.code(), c.code);
  }
}

TEST(ErrorsTest, TextsOfTheOtherKinds) {
  EXPECT_STREQ(StateError("无法打开串口 COM3").what(), "无法打开串口 COM3");
  EXPECT_STREQ(TimeoutError("设备响应超时").what(), "设备响应超时");
  EXPECT_STREQ(FormatError("Invalid QC response").what(), "Invalid QC response");
  ArgumentError argument("intervalMs", "must be one of 10, 20, 50, 100, 200, 500, 1000", "30");
  EXPECT_EQ(argument.name(), "intervalMs");
  EXPECT_EQ(argument.invalidValue(), "30");
  // The text is the name in parentheses, then the reason, then the invalid value, joined by ": ".
  EXPECT_STREQ(argument.what(),
               "Invalid argument (intervalMs): must be one of 10, 20, 50, 100, 200, 500, 1000: 30");
}

TEST(ErrorsTest, AFailureIsShownWithTheTranslationItWasThrownWith) {
  constexpr FailureText kTimeout{"timed out", "errors.timeout"};
  constexpr FailureText kKeyed{"keyed text", "errors.keyed"};
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::string text;
    std::optional<UserMessage> userMessage;
  };
  // Any TimeoutError is shown with the fallback's text and key whatever its own message. A
  // StateError built from a FailureText keeps that text and key. Other errors show their what()
  // with no key.
  const Case cases[] = {
      {"any time-out", std::make_exception_ptr(TimeoutError("Future not completed")), "timed out",
       UserMessage("errors.timeout")},
      {"keyed state error", std::make_exception_ptr(StateError(kKeyed)), "keyed text",
       UserMessage("errors.keyed")},
      {"plain state error", std::make_exception_ptr(StateError("plain")), "plain", std::nullopt},
      {"anything else", std::make_exception_ptr(FormatError("bad")), "bad", std::nullopt},
  };
  for (const Case& c : cases) {
    const FailureMessage shown = describeFailure(c.error, kTimeout);
    EXPECT_EQ(shown.text, c.text) << c.name;
    EXPECT_EQ(shown.userMessage, c.userMessage) << c.name;
  }
}

}  // namespace
}  // namespace vantrel
