/*
 * Checks the default recording file name built from the board's identity and a time stamp. The
 * name holds the board type, the hardware version written from its two hex digits (0x12 as hw1.2),
 * and "board" when no board is known.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "features/recording/recording_file_name.h"

namespace vantrel {
namespace {

TEST(RecordingFileName, NamesTheBoardWhenItIsKnown) {
  struct Case {
    std::optional<DeviceInfo> board;
    std::string expected;
  };
  const Case cases[] = {
      {DeviceInfo(0x12, 0x21, DeviceBoardType::straight, 60, DeviceRunMode::normal),
       "vantrel-straight-hw1.2-20261216-214000.csv"},
      {DeviceInfo(0x30, std::nullopt, DeviceBoardType::curved, 0, DeviceRunMode::bootloader),
       "vantrel-curved-hw3.0-20261216-214000.csv"},
      // A hardware version never programmed is left out.
      {DeviceInfo(0xFF, 0x21, DeviceBoardType::curved, 0, DeviceRunMode::normal),
       "vantrel-curved-20261216-214000.csv"},
      {std::nullopt, "vantrel-board-20261216-214000.csv"},
  };
  // Every case gets the same time stamp, so only the board part of the name differs.
  for (const Case& c : cases)
    EXPECT_EQ(defaultRecordingFileName(c.board, "20261216-214000"), c.expected);
}

}  // namespace
}  // namespace vantrel
