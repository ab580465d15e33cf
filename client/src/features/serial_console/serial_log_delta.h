#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// How a view's copy of the byte log becomes the current log: drop the oldest `removeFront`
// entries, then add the newest `append` entries of the current log at the end. Both zero: the log
// did not change.
struct SerialLogDelta {
  std::size_t removeFront = 0;
  std::size_t append = 0;

  bool changed() const { return removeFront != 0 || append != 0; }
  friend bool operator==(const SerialLogDelta&, const SerialLogDelta&) = default;
};

// From the number of entries a view shows and the controller's logged-entry count at that time,
// to the current number of entries and logged count. The logged count tells new entries apart
// from a full log that merely holds equal entries; a clear shows as a drop of the old entries.
SerialLogDelta planSerialLogDelta(std::size_t shownCount, std::uint64_t shownLogged,
                                  std::size_t count, std::uint64_t logged);

}  // namespace vantrel
