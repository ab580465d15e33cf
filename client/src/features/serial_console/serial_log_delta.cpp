#include "features/serial_console/serial_log_delta.h"

namespace vantrel {

SerialLogDelta planSerialLogDelta(std::size_t shownCount, std::uint64_t shownLogged,
                                  std::size_t count, std::uint64_t logged) {
  // A count that went backwards belongs to another log: start over.
  if (logged < shownLogged) return {shownCount, count};
  const std::uint64_t arrived = logged - shownLogged;
  if (arrived >= count) return {shownCount, count};
  const std::size_t kept = count - static_cast<std::size_t>(arrived);
  if (kept > shownCount) return {shownCount, count};
  return {shownCount - kept, static_cast<std::size_t>(arrived)};
}

}  // namespace vantrel
