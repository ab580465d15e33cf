/*
 * Checks the text form in which calibration values are kept, the key they are kept under, and the
 * all-zero test that marks a board with no calibration.
 */
#include "features/calibration_keeping/kept_calibration_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantrel::testing {
namespace {

// Sample values for the round trip and the all-zero check: eight background values, then eight
// line values, each within a byte.
const CalibrationData kValues({201, 198, 205, 190, 210, 196, 188, 203},
                              {31, 29, 35, 27, 40, 33, 25, 30});

TEST(KeptCalibrationText, RoundTripsAndRefusesAnythingElse) {
  const std::string text = encodeKeptCalibration(kValues);
  // The encoded form is the eight background values joined by commas, a semicolon, then the eight
  // line values in order.
  EXPECT_EQ(text, "201,198,205,190,210,196,188,203;31,29,35,27,40,33,25,30");
  EXPECT_EQ(decodeKeptCalibration(text), kValues);

  // Each refused text gives nullopt as a whole, with no partial record; the empty string is
  // refused too.
  const std::vector<std::string> refused = {
      "",
      "201,198,205,190,210,196,188,203",                            // no line values
      "201,198,205,190,210,196,188;31,29,35,27,40,33,25,30",        // seven
      "201,198,205,190,210,196,188,203,1;31,29,35,27,40,33,25,30",  // nine
      "201,198,205,190,210,196,188,256;31,29,35,27,40,33,25,30",    // above a byte
      "201,198,205,190,210,196,188,-1;31,29,35,27,40,33,25,30",     // negative
      "201,198,205,190,210,196,188,2x;31,29,35,27,40,33,25,30",     // not a number
      "201,198,205,190,210,196,,203;31,29,35,27,40,33,25,30",       // empty field
  };
  for (const std::string& text : refused) {
    EXPECT_EQ(decodeKeptCalibration(text), std::nullopt) << text;
  }
}

// The key joins the board type name with the hardware version byte as 0x and uppercase hex;
// neither the run mode nor the software version, absent in the bootloader, enters it.
TEST(KeptCalibrationKey, NamesTheBoardTypeAndHardwareVersion) {
  EXPECT_EQ(keptCalibrationKey(
                DeviceInfo(0x12, 0x21, DeviceBoardType::straight, 0, DeviceRunMode::normal)),
            "straight-0x12");
  // The bootloader reports the same identity, so values kept in normal mode are found there.
  EXPECT_EQ(keptCalibrationKey(DeviceInfo(0x4A, std::nullopt, DeviceBoardType::curved, 0,
                                          DeviceRunMode::bootloader)),
            "curved-0x4A");
}

TEST(KeptCalibrationValues, AllZerosIsNoCalibration) {
  EXPECT_TRUE(holdsNoCalibration(CalibrationData({}, {})));
  EXPECT_FALSE(holdsNoCalibration(kValues));
  // A single nonzero value, here the last line value, is enough to count as calibration.
  EXPECT_FALSE(holdsNoCalibration(CalibrationData({}, {0, 0, 0, 0, 0, 0, 0, 1})));
}

}  // namespace
}  // namespace vantrel::testing
