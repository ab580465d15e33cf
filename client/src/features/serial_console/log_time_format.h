#pragma once

#include <string>

#include "features/serial_connection/serial_log_entry.h"

namespace vantrel {

// The time of a log entry in the local time zone as "HH:MM:SS" (09:05:07): no date, no fraction.
std::string formatLogTime(WallClockTime time);
// The full local time of a log entry for a saved log: "2026-12-16 09:05:07.042".
std::string formatLogTimestamp(WallClockTime time);

}  // namespace vantrel
