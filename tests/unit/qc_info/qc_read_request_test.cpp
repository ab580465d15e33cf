/*
 * Checks the QC read request: its eight-byte payload for each record type, the command numbers for
 * request and reply, and the list of record types in reading order with their label keys.
 */
#include "features/qc_info/qc_read_request.h"

#include <gtest/gtest.h>

#include "features/serial_protocol/standard_frame.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexText;

TEST(QcReadRequestTest, AsksForOneEntryWithItsCheckByte) {
  const struct {
    QcRecordType type;
    const char* payload;
  } kCases[] = {
      {QcRecordType::analog, "47 51 43 31 A5 5A 01 FE"},
      {QcRecordType::voltage, "47 51 43 31 A5 5A 03 FC"},
      {QcRecordType::timeCode, "47 51 43 31 A5 5A 07 F8"},
  };
  for (const auto& testCase : kCases) {
    // Of the eight bytes, only the last two change with the type.
    EXPECT_EQ(hexText(qcReadRequestPayload(testCase.type)), testCase.payload);
  }
}

TEST(QcReadRequestTest, TravelsAsCommand90AndIsAnsweredBy218) {
  EXPECT_EQ(kQcReadCommand, 90);
  EXPECT_EQ(kQcReplyCommand, 218);
  const Bytes frame = encodeStandardFrame(kQcReadCommand, qcReadRequestPayload(QcRecordType::iic));
  // Only the first 11 bytes are compared: the leading frame bytes followed by the request payload.
  EXPECT_EQ(hexText(ByteView(frame).first(11)), "AA 5A 08 47 51 43 31 A5 5A 05 FA");
}

TEST(QcReadRequestTest, ListsTheEntriesInReadingOrderWithTheirTitles) {
  const char* kKeys[] = {"qcInfo.analog", "qcInfo.overexposure", "qcInfo.voltage", "qcInfo.current",
                         "qcInfo.iic",    "qcInfo.result",       "qcInfo.timeCode"};
  for (std::size_t i = 0; i < kQcRecordTypes.size(); ++i) {
    // Types are numbered 1 to 7 in list order, the order in which the reader test expects them to
    // be asked.
    EXPECT_EQ(static_cast<int>(kQcRecordTypes[i]), static_cast<int>(i + 1));
    EXPECT_EQ(qcRecordLabelKey(kQcRecordTypes[i]), kKeys[i]);
  }
}

}  // namespace
}  // namespace vantrel
