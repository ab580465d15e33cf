#pragma once

#include <chrono>
#include <string>

#include "shared/bytes.h"

namespace vantrel {

enum class SerialLogDirection { tx, rx };

// Local wall-clock time of a log entry; shown to the user in the local time zone.
using WallClockTime = std::chrono::system_clock::time_point;

// One chunk of the link's byte log.
struct SerialLogEntry {
  SerialLogDirection direction = SerialLogDirection::tx;
  // Upper-case hex pairs separated by one blank ("0A 1B FF"); empty for an empty chunk.
  std::string hex;
  WallClockTime timestamp{};

  friend bool operator==(const SerialLogEntry&, const SerialLogEntry&) = default;
};

// The log's text of a chunk: "0A 1B FF".
std::string formatSerialHex(ByteView bytes);

}  // namespace vantrel
