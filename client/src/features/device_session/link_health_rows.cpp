/*
 * Formats a LinkHealth snapshot two ways: as label-key and text rows for display, and as ordered
 * JSON for programs. Both read the same fields in the same order. Durations become fractional
 * milliseconds, shown with two decimals and " ms" in rows and as bare numbers in JSON. A figure
 * that was not measured becomes a dash in rows and null in JSON.
 */
#include "features/device_session/link_health_rows.h"

#include <cstdio>

namespace vantrel {
namespace {

// Shown for a figure with no value yet, such as round trips before any answer.
constexpr const char* kNoValue = "—";

std::string fixed(double value, int decimals) {
  char text[32];
  // snprintf cuts off any text longer than 31 characters and always ends the buffer with a
  // terminator.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

double milliseconds(Duration duration) {
  // Fractions are kept, so 1500 microseconds becomes 1.5.
  return std::chrono::duration<double, std::milli>(duration).count();
}

std::string millisecondsText(const std::optional<Duration>& duration) {
  // 1500 microseconds reads "1.50 ms".
  return duration ? fixed(milliseconds(*duration), 2) + " ms" : kNoValue;
}

nlohmann::ordered_json millisecondsJson(const std::optional<Duration>& duration) {
  // A default-constructed ordered_json is null.
  return duration ? nlohmann::ordered_json(milliseconds(*duration)) : nlohmann::ordered_json();
}

}  // namespace

std::vector<LinkHealthRow> linkHealthRows(const LinkHealth& health) {
  const auto count = [](std::uint64_t value) { return std::to_string(value); };
  const std::string achieved =
      health.achievedPollRateHz ? fixed(*health.achievedPollRateHz, 1) : kNoValue;
  // The poll-rate row puts the achieved rate before the chosen one: "4.8 / 5.0 Hz", or "— / 5.0
  // Hz" before any polling run.
  return {
      {"linkHealth.requestsSent", count(health.requestsSent)},
      {"linkHealth.answers", count(health.answers)},
      {"linkHealth.timeouts", count(health.timeouts)},
      {"linkHealth.retries", count(health.retries)},
      {"linkHealth.errorReports", count(health.errorReports)},
      {"linkHealth.pollsSent", count(health.pollsSent)},
      {"linkHealth.samples", count(health.samples)},
      {"linkHealth.bytesReceived", count(health.bytesReceived)},
      {"linkHealth.garbageBytes", count(health.garbageBytes)},
      {"linkHealth.badCrcFrames", count(health.badCrcFrames)},
      {"linkHealth.roundTripLast", millisecondsText(health.roundTrips.last())},
      {"linkHealth.roundTripMean", millisecondsText(health.roundTrips.mean())},
      {"linkHealth.roundTripP95", millisecondsText(health.roundTrips.percentile95())},
      {"linkHealth.pollRate", achieved + " / " + fixed(health.chosenPollRateHz, 1) + " Hz"},
  };
}

nlohmann::ordered_json linkHealthJson(const LinkHealth& health) {
  // ordered_json keeps the keys in the order written here. answersInWindow says how many round
  // trips the times cover, at most the ring's capacity.
  return {
      {"requestsSent", health.requestsSent},
      {"answers", health.answers},
      {"timeouts", health.timeouts},
      {"retries", health.retries},
      {"errorReports", health.errorReports},
      {"pollsSent", health.pollsSent},
      {"samples", health.samples},
      {"bytesReceived", health.bytesReceived},
      {"garbageBytes", health.garbageBytes},
      {"badCrcFrames", health.badCrcFrames},
      {"roundTripMs",
       {{"last", millisecondsJson(health.roundTrips.last())},
        {"mean", millisecondsJson(health.roundTrips.mean())},
        {"p95", millisecondsJson(health.roundTrips.percentile95())},
        {"answersInWindow", health.roundTrips.size()}}},
      {"pollRateHz",
       {{"achieved", health.achievedPollRateHz ? nlohmann::ordered_json(*health.achievedPollRateHz)
                                               : nlohmann::ordered_json()},
        {"chosen", health.chosenPollRateHz}}},
  };
}

}  // namespace vantrel
