#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace vantrel {

// The answers of a measure taken at a width, kept for the last few widths asked for: a layout
// pass asks a widget about one or two widths, again and again. The owner forgets them when what
// it measures changes.
template <typename Answer, std::size_t kWidths = 4>
class KeptByWidth {
 public:
  const Answer* find(int width) const {
    for (const auto& kept : kept_) {
      if (kept && kept->width == width) return &kept->answer;
    }
    return nullptr;
  }

  const Answer& keep(int width, Answer answer) {
    auto& slot = kept_[next_];
    next_ = (next_ + 1) % kWidths;
    slot = Entry{width, std::move(answer)};
    return slot->answer;
  }

  void clear() { kept_.fill(std::nullopt); }

 private:
  struct Entry {
    int width;
    Answer answer;
  };
  std::array<std::optional<Entry>, kWidths> kept_;
  std::size_t next_ = 0;
};

}  // namespace vantrel
