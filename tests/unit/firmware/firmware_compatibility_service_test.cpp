/*
 * Tests FirmwareCompatibilityService against a fake fetch that records each URL and returns a
 * fixed body at once, with a clock fixed at kNowMs. supports() picks the board's table ("straight"
 * or "bow"), looks up the hardware version as two-digit upper-case hex text, and answers whether
 * the software version's text is listed. hasNewFirmware() parses the document's "new" member and
 * compares it with the current version. A malformed document surfaces as a FormatError with a
 * fixed text, while a failing fetch surfaces its own exception. The helpers that format versions
 * and append the time query are checked directly.
 */
#include "features/firmware/firmware_compatibility_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/errors.h"

namespace vantrel {
namespace {

// The fake clock's value, which reappears as the t parameter of every fetched URL.
constexpr std::int64_t kNowMs = 1700000000123;
const std::string kUrl = "https://maker.example/firmware-compatibility.json";

// A document for product 0x01; `compatibility` is the text of that member, `extra` further
// members.
std::string document(const std::string& compatibility, const std::string& extra = "") {
  // Schema 2 and product "0x01" are the values the service accepts; rows below alter each one to
  // show the rejection.
  return R"({"schemaVersion": 2, "productId": "0x01", "new": "0x13", "compatibility": )" +
         compatibility + extra + "}";
}

// Worked lookups: a straight board with hardware 0x10 finds ["0x11", "0x12"], so software 0x12 is
// supported and 0x13 is not. Hardware 0x20 maps to null and gives false, and a curved board reads
// the "bow" table.
const std::string kTables =
    R"({"straight": {"0x10": ["0x11", "0x12"], "0x20": null}, "bow": {"0x10": ["0x13"]}})";

class CompatibilityFixture {
 protected:
  // Runs one question against `body` and returns its answer or the text it raised.
  template <typename Ask>
  std::string answer(const std::string& body, Ask ask) {
    // A new service for each question; the test then expects exactly one fetch, recorded in
    // fetchedUrls.
    FirmwareCompatibilityService service(
        [this, body](std::string url) -> Task<std::string> {
          fetchedUrls.push_back(url);
          co_return body;
        },
        kUrl, [] { return kNowMs; });
    Task<bool> task = ask(service);
    task.start();
    // The fake fetch never suspends, so the task must be finished right after start(); otherwise
    // result() below would run too early.
    EXPECT_TRUE(task.isReady()) << "the fake fetch answers at once";
    try {
      // Answers and FormatError texts fold into one string, so each table row holds a single
      // expected value; other exceptions escape and fail the test.
      return task.result() ? "true" : "false";
    } catch (const FormatError& error) {
      return std::string("FormatError: ") + error.what();
    }
  }
  std::vector<std::string> fetchedUrls;
};

struct SupportsCase {
  std::string name;
  std::string body;
  std::optional<DeviceBoardType> boardType;
  int hardwareVersion;
  int softwareVersion;
  std::string expected;
};

class SupportsTest : public CompatibilityFixture, public ::testing::TestWithParam<SupportsCase> {};

TEST_P(SupportsTest, AnswersFromTheDocument) {
  const SupportsCase& c = GetParam();
  EXPECT_EQ(answer(c.body,
                   [&c](FirmwareCompatibilityService& service) {
                     return service.supports(c.boardType, c.hardwareVersion, 1, c.softwareVersion);
                   }),
            c.expected);
  // kUrl has no query or fragment, so the clock value is simply appended as ?t=.
  EXPECT_EQ(fetchedUrls, std::vector<std::string>{kUrl + "?t=1700000000123"});
}

const auto kStraight = std::optional(DeviceBoardType::straight);
const auto kCurved = std::optional(DeviceBoardType::curved);
const std::string kInvalidMap = "FormatError: Invalid firmware compatibility map";
const std::string kInvalidEntry = "FormatError: Invalid firmware compatibility entry";

// Header rules the rows pin down: schemaVersion must be the number 2, and productId must be
// exactly "0x01". So "2" as text, "0x1", "0X01", a non-object and a non-JSON body all fail as an
// invalid map. Separate texts distinguish an absent or non-object compatibility member, a missing
// or non-object board table, and no board type. Inside a table, each member must be null or an
// array of texts.
INSTANTIATE_TEST_SUITE_P(
    Table, SupportsTest,
    ::testing::Values(
        SupportsCase{"StraightListed", document(kTables), kStraight, 0x10, 0x12, "true"},
        SupportsCase{"StraightNotListed", document(kTables), kStraight, 0x10, 0x13, "false"},
        SupportsCase{"BowTableForCurved", document(kTables), kCurved, 0x10, 0x13, "true"},
        SupportsCase{"NoMemberForHardware", document(kTables), kStraight, 0x30, 0x12, "false"},
        SupportsCase{"NullMember", document(kTables), kStraight, 0x20, 0x12, "false"},
        // Texts are compared exactly: "0x1a" is not the form of 0x1A.
        SupportsCase{"LowerCaseHexNeverMatches",
                     document(R"({"straight": {"0x1a": ["0x1b"]}, "bow": {}})"), kStraight, 0x1A,
                     0x1B, "false"},
        SupportsCase{
            "SchemaThree",
            R"({"schemaVersion": 3, "productId": "0x01", "compatibility": )" + kTables + "}",
            kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{
            "SchemaAsText",
            R"({"schemaVersion": "2", "productId": "0x01", "compatibility": )" + kTables + "}",
            kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{
            "ProductShortForm",
            R"({"schemaVersion": 2, "productId": "0x1", "compatibility": )" + kTables + "}",
            kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{
            "ProductUpperX",
            R"({"schemaVersion": 2, "productId": "0X01", "compatibility": )" + kTables + "}",
            kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{"NotAnObject", "[1, 2]", kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{"NotJson", "<html>busy</html>", kStraight, 0x10, 0x12, kInvalidMap},
        SupportsCase{"NoCompatibility", R"({"schemaVersion": 2, "productId": "0x01"})", kStraight,
                     0x10, 0x12, "FormatError: Missing firmware compatibility entries"},
        SupportsCase{"CompatibilityNotObject", document("[]"), kStraight, 0x10, 0x12,
                     "FormatError: Missing firmware compatibility entries"},
        SupportsCase{"BowMissing", document(R"({"straight": {"0x10": ["0x12"]}})"), kStraight, 0x10,
                     0x12, "FormatError: Missing board-specific compatibility entries"},
        SupportsCase{"StraightNotObject", document(R"({"straight": [], "bow": {}})"), kCurved, 0x10,
                     0x12, "FormatError: Missing board-specific compatibility entries"},
        SupportsCase{"BoardTypeNone", document(kTables), std::nullopt, 0x10, 0x12,
                     "FormatError: Unknown board type"},
        SupportsCase{"ArrayHoldingNumber",
                     document(R"({"straight": {"0x10": ["0x11", 18]}, "bow": {}})"), kStraight,
                     0x10, 0x11, kInvalidEntry},
        SupportsCase{"SingleText", document(R"({"straight": {"0x10": "0x12"}, "bow": {}})"),
                     kStraight, 0x10, 0x12, kInvalidEntry}),
    [](const auto& info) { return info.param.name; });

struct NewFirmwareCase {
  std::string name;
  std::string newValue;  // the JSON text of "new"
  int current;
  std::string expected;
};

class HasNewFirmwareTest : public CompatibilityFixture,
                           public ::testing::TestWithParam<NewFirmwareCase> {};

TEST_P(HasNewFirmwareTest, ComparesWithTheNewestVersion) {
  const NewFirmwareCase& c = GetParam();
  // Only "new" is given; the answer never needs a compatibility member.
  const std::string body =
      R"({"schemaVersion": 2, "productId": "0x01", "new": )" + c.newValue + "}";
  EXPECT_EQ(answer(body,
                   [&c](FirmwareCompatibilityService& service) {
                     return service.hasNewFirmware(c.current);
                   }),
            c.expected);
}

const std::string kInvalidNew = "FormatError: Invalid new firmware version";

// Any difference counts as new, not only a higher version: "0x12" against a board on 0x20 gives
// true. "new" is parsed as a number, so "0x2b" equals 0x2B and gives false. It must be "0x"
// followed by exactly two hex digits; one or three digits, "0X", a non-hex digit or a JSON number
// are each invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, HasNewFirmwareTest,
    ::testing::Values(NewFirmwareCase{"Newer", R"("0x13")", 0x12, "true"},
                      NewFirmwareCase{"Same", R"("0x12")", 0x12, "false"},
                      NewFirmwareCase{"BoardRunsHigher", R"("0x12")", 0x20, "true"},
                      NewFirmwareCase{"LowerCaseDigits", R"("0x2b")", 0x2B, "false"},
                      NewFirmwareCase{"OneDigit", R"("0x2")", 0x02, kInvalidNew},
                      NewFirmwareCase{"ThreeDigits", R"("0x123")", 0x12, kInvalidNew},
                      NewFirmwareCase{"UpperX", R"("0X12")", 0x12, kInvalidNew},
                      NewFirmwareCase{"NotHex", R"("0xG1")", 0x12, kInvalidNew},
                      NewFirmwareCase{"Number", "18", 0x12, kInvalidNew}),
    [](const auto& info) { return info.param.name; });

// The fetch throws before its co_return, so the task fails with that exception, which must not be
// wrapped in a FormatError.
TEST(CompatibilityServiceTest, FetchFailureIsRaisedUnchanged) {
  FirmwareCompatibilityService service(
      [](std::string) -> Task<std::string> {
        throw std::runtime_error("Compatibility map HTTP 404");
        co_return "";
      },
      kUrl, [] { return kNowMs; });
  Task<bool> task = service.hasNewFirmware(0x12);
  task.start();
  ASSERT_TRUE(task.isReady());
  // The inner catch checks the text and then rethrows, so that EXPECT_THROW also confirms the
  // type.
  EXPECT_THROW(
      {
        try {
          task.result();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Compatibility map HTTP 404");
          throw;
        }
      },
      std::runtime_error);
}

TEST(CompatibilityServiceTest, HexFormAndTimeQuery) {
  // Always two upper-case digits after 0x, with a leading zero below 16.
  EXPECT_EQ(compatibilityHex(1), "0x01");
  EXPECT_EQ(compatibilityHex(0x1A), "0x1A");
  EXPECT_EQ(compatibilityHex(0xFF), "0xFF");
  EXPECT_EQ(withTimeQuery("https://h/f.json", 5), "https://h/f.json?t=5");
  // Any existing query is dropped and replaced, while a fragment is kept after the new query. A ?
  // that follows # belongs to the fragment, so the query goes before the #.
  EXPECT_EQ(withTimeQuery("https://h/f.json?v=1&x=2", 5), "https://h/f.json?t=5");
  EXPECT_EQ(withTimeQuery("https://h/f.json?v=1#top", 5), "https://h/f.json?t=5#top");
  EXPECT_EQ(withTimeQuery("https://h/f.json#a?b", 5), "https://h/f.json?t=5#a?b");
}

}  // namespace
}  // namespace vantrel
