/*
 * Checks the serial console's two wall-clock formats: a time of day as HH:MM:SS, and a local
 * timestamp with the date and milliseconds.
 */
#include "features/serial_console/log_time_format.h"

#include <gtest/gtest.h>

#include <ctime>

namespace vantrel {
namespace {

// A moment of 16 December 2026 in the local time zone.
WallClockTime localTime(int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  // std::tm counts months from zero and years from 1900, so these fields give December 2026.
  local.tm_mon = 11;
  local.tm_mday = 16;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime decide on daylight saving time, so the result matches the local clock reading
  // given.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(LogTimeFormatTest, HoursMinutesAndSecondsWithLeadingZeros) {
  using std::chrono::milliseconds;
  const struct {
    WallClockTime time;
    const char* expected;
  } cases[] = {
      {localTime(9, 5, 7), "09:05:07"},
      {localTime(0, 0, 0), "00:00:00"},
      {localTime(23, 59, 59), "23:59:59"},
      {localTime(13, 40, 2) + milliseconds(999), "13:40:02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(formatLogTime(c.time), c.expected);
  }
}

TEST(LogTimeFormatTest, TimestampsCarryTheDateAndMilliseconds) {
  using std::chrono::milliseconds;
  EXPECT_EQ(formatLogTimestamp(localTime(9, 5, 7) + milliseconds(42)), "2026-12-16 09:05:07.042");
  EXPECT_EQ(formatLogTimestamp(localTime(23, 59, 59) + milliseconds(999)),
            "2026-12-16 23:59:59.999");
  EXPECT_EQ(formatLogTimestamp(localTime(0, 0, 0)), "2026-12-16 00:00:00.000");
}

}  // namespace
}  // namespace vantrel
