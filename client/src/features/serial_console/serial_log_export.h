#pragma once

#include <string>
#include <vector>

#include "features/serial_connection/serial_log_entry.h"

namespace vantrel {

enum class SerialLogFileFormat { text, csv };

// CSV for a path ending in ".csv" (in any case), plain text otherwise.
SerialLogFileFormat serialLogFileFormatFor(const std::string& path);

// The entries, oldest first, one a line with their full local time, direction and hex. Text lines
// read "2026-12-16 09:05:07.042  TX  AA 01 01 00 21 90 BB"; CSV has the columns
// time,direction,hex.
std::string serialLogDocument(const std::vector<SerialLogEntry>& entries,
                              SerialLogFileFormat format);

// Writes the document to `path`, replacing the file. Throws std::runtime_error with the system's
// reason when the file cannot be written.
void saveSerialLog(const std::vector<SerialLogEntry>& entries, const std::string& path);

}  // namespace vantrel
