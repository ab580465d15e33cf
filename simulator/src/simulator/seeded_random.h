#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/bytes.h"

namespace vantrel::sim {

// A small seeded generator (SplitMix64). Written out rather than taken from <random> so that a
// seed gives the same noise with every standard library.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [-amplitude, amplitude].
  double symmetric(double amplitude) {
    const double unit = static_cast<double>(next() >> 11) / static_cast<double>(1ULL << 53);
    return (unit * 2.0 - 1.0) * amplitude;
  }

  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 56); }

 private:
  std::uint64_t state_;
};

// `size` bytes of seeded filler, such as a stand-in firmware image.
inline Bytes randomBytes(std::size_t size, std::uint64_t seed) {
  SeededRandom random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes)
    byte = random.byte();
  return bytes;
}

}  // namespace vantrel::sim
