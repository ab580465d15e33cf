#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "features/device_session/device_board_type.h"
#include "shared/async/task.h"

namespace vantrel {

// Answers from the maker's firmware-compatibility document: may a package run on this board, and
// is there newer firmware than the board's. Keeps nothing: every question fetches the document
// afresh. Every failure (fetch, HTTP status, not JSON, a malformed document) is raised.
class FirmwareCompatibilityService {
 public:
  // Fetches the body of the document at the address.
  using Fetch = std::function<Task<std::string>(std::string url)>;
  // Milliseconds since the Unix epoch; makes each address unique so no cache answers.
  using WallClock = std::function<std::int64_t()>;

  FirmwareCompatibilityService(Fetch fetch, std::string documentUrl, WallClock wallClock);

  // Whether the document lists `softwareVersion` for the board type and hardware version. A board
  // type of none raises FormatError "Unknown board type".
  Task<bool> supports(std::optional<DeviceBoardType> boardType, int hardwareVersion,
                      int productCode, int softwareVersion);
  // Whether the document's newest version differs from `currentVersion` (also when it is lower).
  Task<bool> hasNewFirmware(int currentVersion);

  const std::string& documentUrl() const { return documentUrl_; }

 private:
  Fetch fetch_;
  std::string documentUrl_;
  WallClock wallClock_;
};

// "0x01", "0x1A": upper-case hex, at least two digits.
std::string compatibilityHex(int value);

// The address with its query replaced by the single parameter "t" (a fragment is kept).
std::string withTimeQuery(const std::string& url, std::int64_t epochMilliseconds);

}  // namespace vantrel
