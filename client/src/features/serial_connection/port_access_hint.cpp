/*
 * Decides whether a failed open was a permission refusal, finds the device's owning group, and
 * turns a refusal into a hint for the user. On Windows no error counts as a refusal and no group
 * is ever found.
 */
#include "features/serial_connection/port_access_hint.h"

#include <cerrno>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#endif

namespace vantrel {

bool isPortAccessRefusal(const SerialPortError& error) {
#ifdef _WIN32
  // Windows reports a port held by another program as "access denied"; that is no rights matter.
  (void)error;
  return false;
#else
  return error.code() == EACCES;
#endif
}

std::optional<std::string> owningGroup(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return std::nullopt;
#else
  struct stat status {};
  // A path that cannot be examined, or a group id with no named entry, gives no group.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const group* owner = ::getgrgid(status.st_gid);
  if (!owner || !owner->gr_name) return std::nullopt;
  return std::string(owner->gr_name);
#endif
}

std::optional<UserMessage> portAccessHint(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the exception's type is tested; any type other than PortAccessDeniedError
    // lands in the catch-all and gets no hint.
    std::rethrow_exception(error);
  } catch (const PortAccessDeniedError& refused) {
    if (std::optional<std::string> group = owningGroup(refused.devicePath())) {
      return UserMessage("errors.serial.accessHint.group", {{"group", *group}});
    }
    return UserMessage("errors.serial.accessHint.anyGroup");
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vantrel
