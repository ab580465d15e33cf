/*
 * Turns a wall-clock time point into local calendar fields through one helper, then prints them
 * either as a short time of day for rows on screen or as a full date and time with milliseconds
 * for saved logs. The helper uses the reentrant platform call that fills a struct owned by the
 * caller.
 */
#include "features/serial_console/log_time_format.h"

#include <cstdio>
#include <ctime>

namespace vantrel {
namespace {

std::tm localTime(WallClockTime time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
#ifdef _WIN32
  // localtime_s takes its arguments in the opposite order from localtime_r.
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return local;
}

}  // namespace

std::string formatLogTime(WallClockTime time) {
  const std::tm local = localTime(time);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string formatLogTimestamp(WallClockTime time) {
  const std::tm local = localTime(time);
  const auto sinceEpoch = time.time_since_epoch();
  // Subtracting the whole seconds leaves only the fraction: 12345678 ms since the epoch gives
  // 12345 s, so 678 ms remain and print as ".678".
  const auto millisecond =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch))
          .count();
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millisecond));
  return text;
}

}  // namespace vantrel
