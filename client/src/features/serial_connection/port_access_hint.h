#pragma once

#include <exception>
#include <optional>
#include <string>

#include "i18n/user_message.h"
#include "shared/errors.h"

namespace vantrel {

// The system refused to open a serial port device (EACCES): the failed open's own text, unchanged,
// and the device's path, so that the user can be told how to get access.
class PortAccessDeniedError : public StateError {
 public:
  explicit PortAccessDeniedError(std::string devicePath)
      : StateError("无法打开串口 " + devicePath), devicePath_(std::move(devicePath)) {}
  const std::string& devicePath() const { return devicePath_; }

 private:
  std::string devicePath_;
};

// Whether `error` is the system refusing access to a port (EACCES, on systems with device files).
bool isPortAccessRefusal(const SerialPortError& error);

// The name of the group that owns the file at `path`; none when it cannot be found.
std::optional<std::string> owningGroup(const std::string& path);

// What to do about a refused port: install the package's udev rule, or join the group that owns
// the device, named when it can be found. None for every other failure.
std::optional<UserMessage> portAccessHint(const std::exception_ptr& error);

}  // namespace vantrel
