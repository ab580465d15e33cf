/*
 * Writes the byte log as plain text or CSV. The format comes from the path's extension, each entry
 * becomes one line of timestamp, direction and hex, and saveSerialLog builds the whole document
 * before handing it to writeWholeFile in one piece.
 */
#include "features/serial_console/serial_log_export.h"

#include <algorithm>
#include <cctype>

#include "features/serial_console/log_time_format.h"
#include "shared/whole_file.h"

namespace vantrel {
namespace {

const char* directionName(SerialLogDirection direction) {
  return direction == SerialLogDirection::tx ? "TX" : "RX";
}

}  // namespace

SerialLogFileFormat serialLogFileFormatFor(const std::string& path) {
  // Lowercasing a copy lets "LOG.CSV" and "log.Csv" both choose CSV. The unsigned char cast keeps
  // tolower defined for bytes above 127.
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.ends_with(".csv") ? SerialLogFileFormat::csv : SerialLogFileFormat::text;
}

std::string serialLogDocument(const std::vector<SerialLogEntry>& entries,
                              SerialLogFileFormat format) {
  const bool csv = format == SerialLogFileFormat::csv;
  // Only CSV gets a header row, so no entries give an empty text file or a CSV file holding just
  // the header.
  std::string document = csv ? "time,direction,hex\n" : "";
  const char* separator = csv ? "," : "  ";
  for (const SerialLogEntry& entry : entries) {
    document += formatLogTimestamp(entry.timestamp);
    document += separator;
    document += directionName(entry.direction);
    document += separator;
    // The hex is written as stored; only the on-screen rows upper-case it.
    document += entry.hex;
    document += '\n';
  }
  return document;
}

void saveSerialLog(const std::vector<SerialLogEntry>& entries, const std::string& path) {
  writeWholeFile(path, serialLogDocument(entries, serialLogFileFormatFor(path)));
}

}  // namespace vantrel
