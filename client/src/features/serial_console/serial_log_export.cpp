#include "features/serial_console/serial_log_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "features/serial_console/log_time_format.h"

namespace vantrel {
namespace {

const char* directionName(SerialLogDirection direction) {
  return direction == SerialLogDirection::tx ? "TX" : "RX";
}

std::runtime_error writeFailure() {
  return std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

SerialLogFileFormat serialLogFileFormatFor(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.ends_with(".csv") ? SerialLogFileFormat::csv : SerialLogFileFormat::text;
}

std::string serialLogDocument(const std::vector<SerialLogEntry>& entries,
                              SerialLogFileFormat format) {
  const bool csv = format == SerialLogFileFormat::csv;
  std::string document = csv ? "time,direction,hex\n" : "";
  const char* separator = csv ? "," : "  ";
  for (const SerialLogEntry& entry : entries) {
    document += formatLogTimestamp(entry.timestamp);
    document += separator;
    document += directionName(entry.direction);
    document += separator;
    document += entry.hex;
    document += '\n';
  }
  return document;
}

void saveSerialLog(const std::vector<SerialLogEntry>& entries, const std::string& path) {
  const std::string document = serialLogDocument(entries, serialLogFileFormatFor(path));
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw writeFailure();
  const bool written = std::fwrite(document.data(), 1, document.size(), file) == document.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) throw writeFailure();
}

}  // namespace vantrel
