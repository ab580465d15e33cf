/*
 * Turns a run time in seconds into a localized message key with parameters, choosing the seconds,
 * minutes-and-seconds or hours-minutes-and-seconds form depending on its size.
 */
#include "features/overview/runtime_format.h"

namespace vantrel {

namespace {
std::string twoDigits(std::uint64_t value) {
  // Pads single digits with a leading zero: 7 gives "07", while 42 stays "42".
  return (value < 10 ? "0" : "") + std::to_string(value);
}
}  // namespace

UserMessage runtimeMessage(std::uint64_t seconds) {
  if (seconds < 60) {
    return UserMessage("overview.runtime.seconds", {{"seconds", std::to_string(seconds)}});
  }
  // For example, 3725 seconds gives 1 hour, 2 minutes and 5 seconds, shown as 1, 02 and 05. Hours
  // are never padded or capped.
  const std::uint64_t hours = seconds / 3600;
  const std::uint64_t minutes = (seconds % 3600) / 60;
  const std::uint64_t rest = seconds % 60;
  // Below an hour the minutes are not padded, so 125 seconds gives 2 and 05.
  if (hours == 0) {
    return UserMessage("overview.runtime.minutesSeconds",
                       {{"minutes", std::to_string(minutes)}, {"seconds", twoDigits(rest)}});
  }
  return UserMessage("overview.runtime.hoursMinutesSeconds", {{"hours", std::to_string(hours)},
                                                              {"minutes", twoDigits(minutes)},
                                                              {"seconds", twoDigits(rest)}});
}

std::string formatRuntimeSeconds(const AppLocalization& localization, std::uint64_t seconds) {
  const UserMessage message = runtimeMessage(seconds);
  return localization.tr(message.key, message.params);
}

}  // namespace vantrel
