#pragma once

#include <chrono>
#include <ctime>

#include "features/serial_connection/serial_log_entry.h"

namespace vantrel::testing {

// 09:05:07 in the morning of 16 December 2026 in the local time zone: a log time whose text does
// not depend on where the tests run.
inline WallClockTime localMorning() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 16;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace vantrel::testing
