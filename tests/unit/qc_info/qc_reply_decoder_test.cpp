/*
 * Checks decodeQcReply on replies written as hex. It covers well-formed replies for each record
 * type with the text the page shows, replies that report an entry the board does not have, and
 * malformed replies that must throw FormatError with a set message. The key translator wraps each
 * key in brackets, so an expected text names the key chosen rather than a translation. A payload
 * starts with the record type's byte and a status byte, and the refused cases show the type byte,
 * the status, the data length and the flag each being checked.
 */
#include "features/qc_info/qc_reply_decoder.h"

#include <gtest/gtest.h>

#include "shared/errors.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;

// Shows which key was looked up, so the tests see exactly what the page will translate.
std::string bracketKey(std::string_view key) {
  return "[" + std::string(key) + "]";
}

// Parses the spaced hex text into bytes and decodes it as `type`, with keys translated through
// bracketKey.
std::string decode(QcRecordType type, const char* payload) {
  return decodeQcReply(type, hexBytes(payload), bracketKey);
}

// One table row: the record type asked for, the reply as hex, and the expected text, or the
// expected error message in the refusal test.
struct DecodeCase {
  QcRecordType type;
  const char* payload;
  const char* text;
};

// Analog data is eight little-endian 16-bit values (2C 03 is 0x032C = 812, 00 01 is 256).
// Overexposure is a bit mask with bit 0 as channel 1, so 05 gives channels 1 and 3. Voltage is an
// unsigned 32-bit count of microvolts: 0x00325AA0 = 3,300,000 gives 3.300 V. Current is the signed
// form: 0xFFFFFE0C = -500 gives -0.500 mA. A time code prints its six bytes as upper-case hex.
TEST(QcReplyDecoderTest, DescribesEachEntry) {
  const DecodeCase kCases[] = {
      {QcRecordType::analog, "01 00 2C 03 16 03 00 00 01 00 FF FF 00 01 10 27 E8 03",
       "1: 812  \u00B7  2: 790  \u00B7  3: 0  \u00B7  4: 1  \u00B7  5: 65535  \u00B7  "
       "6: 256  \u00B7  7: 10000  \u00B7  8: 1000"},
      {QcRecordType::overexposure, "02 00 05", "[qcInfo.overexposedChannels]: 1, 3"},
      {QcRecordType::overexposure, "02 00 80", "[qcInfo.overexposedChannels]: 8"},
      {QcRecordType::overexposure, "02 00 FF",
       "[qcInfo.overexposedChannels]: 1, 2, 3, 4, 5, 6, 7, 8"},
      {QcRecordType::overexposure, "02 00 00", "[qcInfo.noOverexposure]"},
      {QcRecordType::voltage, "03 00 A0 5A 32 00", "3.300 V"},
      {QcRecordType::voltage, "03 00 00 00 00 00", "0.000 V"},
      {QcRecordType::voltage, "03 00 FF FF FF FF", "4294.967 V"},
      // Half a millivolt rounds up: 3,300,500 and 3,300,499 microvolts.
      {QcRecordType::voltage, "03 00 94 5C 32 00", "3.301 V"},
      {QcRecordType::voltage, "03 00 93 5C 32 00", "3.300 V"},
      {QcRecordType::current, "04 00 0C FE FF FF", "-0.500 mA"},
      {QcRecordType::current, "04 00 24 FA FF FF", "-1.500 mA"},
      {QcRecordType::current, "04 00 05 00 00 00", "0.005 mA"},
      {QcRecordType::current, "04 00 00 00 00 80", "-2147483.648 mA"},
      {QcRecordType::current, "04 00 FF FF FF 7F", "2147483.647 mA"},
      {QcRecordType::iic, "05 00 01", "[qcInfo.yes]"},
      {QcRecordType::iic, "05 00 00", "[qcInfo.no]"},
      {QcRecordType::result, "06 00 01", "[qcInfo.yes]"},
      {QcRecordType::result, "06 00 00", "[qcInfo.no]"},
      {QcRecordType::timeCode, "07 00 24 01 0a 1B ff 00", "24010A1BFF00"},
  };
  // Streaming the payload names the failing row, since one test holds every case.
  for (const auto& testCase : kCases) {
    EXPECT_EQ(decode(testCase.type, testCase.payload), testCase.text) << testCase.payload;
  }
}

// Status bytes 01, 02 and 03 stand for entries the board lacks. Status 01 gives a time-code key
// for time codes but the general empty key for analog.
TEST(QcReplyDecoderTest, DescribesEntriesTheBoardDoesNotHave) {
  const DecodeCase kCases[] = {
      {QcRecordType::timeCode, "07 01", "[qcInfo.timeCodeUnavailable]"},
      {QcRecordType::timeCode, "07 02", "[qcInfo.corrupt]"},
      {QcRecordType::timeCode, "07 03", "[qcInfo.unavailable]"},
      {QcRecordType::analog, "01 01", "[qcInfo.empty]"},
      {QcRecordType::analog, "01 02", "[qcInfo.corrupt]"},
      {QcRecordType::current, "04 03", "[qcInfo.unavailable]"},
  };
  for (const auto& testCase : kCases) {
    EXPECT_EQ(decode(testCase.type, testCase.payload), testCase.text) << testCase.payload;
  }
}

// Each row breaks one check. The first byte must be the type asked for, the status must be a known
// one, and a non-zero status must carry no data. Data must have the type's length, and yes/no
// flags must be 00 or 01.
TEST(QcReplyDecoderTest, RefusesMalformedReplies) {
  const DecodeCase kCases[] = {
      {QcRecordType::analog, "", "Invalid QC response"},
      {QcRecordType::analog, "01", "Invalid QC response"},
      {QcRecordType::analog, "02 00 05", "Invalid QC response"},
      {QcRecordType::timeCode, "01 01", "Invalid QC response"},
      {QcRecordType::analog, "01 04", "Unknown QC status"},
      {QcRecordType::analog, "01 FF", "Unknown QC status"},
      {QcRecordType::analog, "01 00 00", "Invalid QC data length"},
      {QcRecordType::analog, "01 01 00", "Invalid QC status"},
      {QcRecordType::analog, "01 04 00", "Invalid QC status"},
      {QcRecordType::overexposure, "02 00", "Invalid QC data length"},
      {QcRecordType::voltage, "03 00 A0 5A 32", "Invalid QC data length"},
      {QcRecordType::timeCode, "07 00 01 02 03 04 05 06 07", "Invalid QC data length"},
      {QcRecordType::iic, "05 00 02", "Invalid QC flag"},
      {QcRecordType::result, "06 00 FF", "Invalid QC flag"},
  };
  for (const auto& testCase : kCases) {
    // A reply that decodes at all is a failure. An exception other than FormatError escapes the
    // loop and fails the test as well.
    try {
      const std::string text = decode(testCase.type, testCase.payload);
      ADD_FAILURE() << testCase.payload << " decoded to " << text;
    } catch (const FormatError& error) {
      EXPECT_EQ(error.message(), testCase.text) << testCase.payload;
    }
  }
}

}  // namespace
}  // namespace vantrel
