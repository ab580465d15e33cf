/*
 * Checks that a calibration answer payload of exactly sixteen bytes splits into eight background
 * bytes, then eight line bytes, each read unsigned so that FF gives 255.
 */
#include "features/device_session/calibration_data.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;

TEST(CalibrationDataTest, SplitsBackgroundAndLineValues) {
  const auto result =
      decodeCalibrationData(hexBytes("C8 C9 CA CB CC CD CE FF 00 01 10 11 20 21 30 31"));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.record()->background(),
            (CalibrationData::Values{200, 201, 202, 203, 204, 205, 206, 255}));
  EXPECT_EQ(result.record()->line(), (CalibrationData::Values{0, 1, 16, 17, 32, 33, 48, 49}));
}

TEST(CalibrationDataTest, RefusesAnyOtherLength) {
  // Payloads one byte short and one byte long fail just as empty and longer ones do, all with the
  // same bad-length diagnostic.
  for (std::size_t length : {0U, 15U, 17U, 20U}) {
    const auto result = decodeCalibrationData(Bytes(length, 0x40));
    EXPECT_FALSE(result.isSuccess()) << length;
    EXPECT_EQ(result.diagnostic(), "cmd=133 code=bad-length") << length;
  }
}

}  // namespace
}  // namespace vantrel
