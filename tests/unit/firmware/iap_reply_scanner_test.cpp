/*
 * Tests the IAP reply scanner, which takes received bytes chunk by chunk and answers needMore,
 * accepted or rejected after each, keeping unfinished bytes as `pending`. A reply is the six bytes
 * AA 55 00 status 55 AA, with status 0 for accepted and 1 for rejected. The table shows the rules:
 * fewer than six bytes are kept; a failed candidate drops one byte and the scan goes on; a buffer
 * with no header is emptied except for a trailing AA; and once a reply is found, later chunks do
 * not change the answer. Separate tests check the header search and the parsing of a single reply.
 */
#include "features/firmware/iap_reply_scanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using Result = IapReplyScanner::Result;

struct ScanCase {
  std::string name;
  std::vector<Bytes> chunks;
  // The scanner's answer after each chunk.
  std::vector<Result> results;
  // What it keeps for the next chunk at the end.
  Bytes pending;
};

class IapReplyScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(IapReplyScannerTest, ScansChunkByChunk) {
  // A fresh scanner per case, so the cases share no state.
  IapReplyScanner scanner;
  std::vector<Result> results;
  for (const Bytes& chunk : GetParam().chunks)
    results.push_back(scanner.append(chunk));
  EXPECT_EQ(results, GetParam().results);
  EXPECT_EQ(scanner.pending(), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IapReplyScannerTest,
    testing::Values(
        ScanCase{"Accepted", {{0xAA, 0x55, 0x00, 0x00, 0x55, 0xAA}}, {Result::accepted}, {}},
        ScanCase{"Rejected", {{0xAA, 0x55, 0x00, 0x01, 0x55, 0xAA}}, {Result::rejected}, {}},
        ScanCase{"SplitOverThreeChunks",
                 {{0xAA, 0x55}, {0x00, 0x00}, {0x55, 0xAA}},
                 {Result::needMore, Result::needMore, Result::accepted},
                 {}},
        ScanCase{"NoiseBeforeReply",
                 {{0x13, 0x07, 0xAA, 0x55, 0x00, 0x00, 0x55, 0xAA}},
                 {Result::accepted},
                 {}},
        ScanCase{"HeaderInsideFailedCandidate",
                 {{0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x55, 0xAA}},
                 {Result::accepted},
                 {}},
        // Status 2 is no reply: one byte is dropped and the scan waits on (the owner of the wait
        // times out).
        ScanCase{"StatusTwoIsNoReply",
                 {{0xAA, 0x55, 0x00, 0x02, 0x55, 0xAA}},
                 {Result::needMore},
                 {0x55, 0x00, 0x02, 0x55, 0xAA}},
        // Without a header the buffer is emptied, but for a last AA that may begin a reply.
        ScanCase{"NoHeaderKeepsATrailingAA",
                 {{0x7F, 0x01, 0x02, 0x03, 0x04, 0xAA}, {0x55, 0x00, 0x00, 0x55, 0xAA}},
                 {Result::needMore, Result::accepted},
                 {}},
        ScanCase{"NoHeaderDropsEverythingElse",
                 {{0x7F, 0x01, 0x02, 0x03, 0x04, 0x05, 0xAA, 0xAA}},
                 {Result::needMore},
                 {0xAA}},
        ScanCase{"NoHeaderNoTrailingAAEmptiesTheBuffer",
                 {{0x7F, 0x01, 0x02, 0x03, 0x04, 0x05}},
                 {Result::needMore},
                 {}},
        ScanCase{"FewerThanSixBytesAreKept",
                 {{0x01, 0x02, 0x03}},
                 {Result::needMore},
                 {0x01, 0x02, 0x03}},
        ScanCase{"ShortTailAfterHeaderIsKept",
                 {{0x10, 0x20, 0x30, 0x40, 0xAA, 0x55, 0x00}},
                 {Result::needMore},
                 {0xAA, 0x55, 0x00}},
        // A standard frame (AA ... BB) carries no AA 55 and is skipped whole.
        ScanCase{"StandardFrameThenReply",
                 {{0xAA, 0x81, 0x02, 0x01, 0x00, 0x12, 0x34, 0xBB},
                  {0xAA, 0x55, 0x00, 0x01},
                  {0x55, 0xAA}},
                 {Result::needMore, Result::needMore, Result::rejected},
                 {}},
        ScanCase{"BytesAfterTheReplyAreIgnored",
                 {{0xAA, 0x55, 0x00, 0x00, 0x55, 0xAA, 0xAA, 0x55, 0x00, 0x01, 0x55, 0xAA},
                  {0xAA, 0x55, 0x00, 0x01, 0x55, 0xAA}},
                 {Result::accepted, Result::accepted},
                 {}},
        ScanCase{"BadTrailerThenGoodReply",
                 {{0xAA, 0x55, 0x00, 0x00, 0x55, 0xAB, 0xAA, 0x55, 0x00, 0x00, 0x55, 0xAA}},
                 {Result::accepted},
                 {}}),
    [](const auto& info) { return info.param.name; });

TEST(IapReplyTest, IndexOfAckHeaderFindsFirstPair) {
  EXPECT_EQ(indexOfAckHeader(Bytes{}), std::nullopt);
  EXPECT_EQ(indexOfAckHeader(Bytes{0xAA}), std::nullopt);
  EXPECT_EQ(indexOfAckHeader(Bytes{0x55, 0xAA}), std::nullopt);
  EXPECT_EQ(indexOfAckHeader(Bytes{0xAA, 0x55}), 0u);
  // The pairs at 2 and 4 both match; the first one is returned.
  EXPECT_EQ(indexOfAckHeader(Bytes{0x00, 0xAA, 0xAA, 0x55, 0xAA, 0x55}), 2u);
}

TEST(IapReplyTest, ParseIapAckReadsStatusOfAReplyOnly) {
  EXPECT_EQ(parseIapAck(buildIapReply(IapAckStatus::accepted)), IapAckStatus::accepted);
  EXPECT_EQ(parseIapAck(buildIapReply(IapAckStatus::rejected)), IapAckStatus::rejected);
  EXPECT_EQ(buildIapReply(IapAckStatus::rejected), (Bytes{0xAA, 0x55, 0x00, 0x01, 0x55, 0xAA}));
  // Each of these fails one rule: a nonzero third byte, status 2, a bad trailer byte, or only five
  // bytes.
  for (const Bytes& notReply :
       {Bytes{0xAA, 0x55, 0x01, 0x00, 0x55, 0xAA}, Bytes{0xAA, 0x55, 0x00, 0x02, 0x55, 0xAA},
        Bytes{0xAA, 0x55, 0x00, 0x00, 0x54, 0xAA}, Bytes{0xAA, 0x55, 0x00, 0x00, 0x55, 0xAB},
        Bytes{0xAA, 0x55, 0x00, 0x00, 0x55}}) {
    EXPECT_EQ(parseIapAck(notReply), std::nullopt) << testing::PrintToString(notReply);
  }
}

}  // namespace
}  // namespace vantrel
