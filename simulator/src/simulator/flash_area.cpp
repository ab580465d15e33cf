/*
 * Models the application area as a byte vector whose cells erase() resets to kErased. program()
 * writes only into cells that are still erased, so a second write to the same place fails until
 * the next erase. matches() and read() compare and return stored bytes without changing them.
 */
#include "simulator/flash_area.h"

#include <algorithm>

namespace vantrel::sim {

void FlashArea::erase() {
  std::fill(cells_.begin(), cells_.end(), kErased);
}

bool FlashArea::program(std::size_t offset, ByteView data) {
  // The bound is written as a subtraction so that offset plus length cannot overflow. An empty
  // write at offset == size() passes and changes nothing.
  if (offset > cells_.size() || data.size() > cells_.size() - offset) return false;
  const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto end = begin + static_cast<std::ptrdiff_t>(data.size());
  // Any non-erased cell in the range refuses the whole write before any byte is copied.
  if (!std::all_of(begin, end, [](std::uint8_t cell) { return cell == kErased; })) return false;
  std::copy(data.begin(), data.end(), begin);
  return true;
}

bool FlashArea::matches(std::size_t offset, ByteView data) const {
  if (offset > cells_.size() || data.size() > cells_.size() - offset) return false;
  return std::equal(data.begin(), data.end(), cells_.begin() + static_cast<std::ptrdiff_t>(offset));
}

ByteView FlashArea::read(std::size_t offset, std::size_t length) const {
  // Clamps instead of failing, so an out-of-range request returns a shorter view or an empty one.
  offset = std::min(offset, cells_.size());
  length = std::min(length, cells_.size() - offset);
  return ByteView(cells_).subspan(offset, length);
}

bool FlashArea::isErased() const {
  return std::all_of(cells_.begin(), cells_.end(),
                     [](std::uint8_t cell) { return cell == kErased; });
}

}  // namespace vantrel::sim
