#pragma once

#include <cstddef>

#include "shared/bytes.h"

namespace vantrel::sim {

// The application area of the board's flash. Erasing sets every cell to FF; programming can only
// write cells that are erased, as on the real part.
class FlashArea {
 public:
  static constexpr std::uint8_t kErased = 0xFF;

  explicit FlashArea(std::size_t size) : cells_(size, kErased) {}

  void erase();
  // False (nothing written) when the bytes leave the area or a cell is not erased.
  bool program(std::size_t offset, ByteView data);
  // True when the cells at offset hold exactly `data`.
  bool matches(std::size_t offset, ByteView data) const;
  ByteView read(std::size_t offset, std::size_t length) const;

  std::size_t size() const { return cells_.size(); }
  bool isErased() const;

 private:
  Bytes cells_;
};

}  // namespace vantrel::sim
