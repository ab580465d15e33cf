#pragma once

#include <coroutine>
#include <memory>

namespace vantrel::detail {

// A suspended coroutine as seen by whoever will wake it (a timer, a completer). The awaiter that
// suspended owns the slot and empties it when its frame is destroyed, so a late wake-up of a
// dropped coroutine does nothing instead of resuming freed memory.
class ResumeSlot {
 public:
  static std::shared_ptr<ResumeSlot> make(std::coroutine_handle<> handle) {
    auto slot = std::make_shared<ResumeSlot>();
    slot->handle_ = handle;
    return slot;
  }
  void resume() {
    if (auto handle = handle_) {
      handle_ = {};
      handle.resume();
    }
  }
  void forget() { handle_ = {}; }
  bool pending() const { return static_cast<bool>(handle_); }

 private:
  std::coroutine_handle<> handle_;
};

}  // namespace vantrel::detail
