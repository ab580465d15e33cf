#pragma once

#include <array>
#include <cstdint>

#include "features/device_session/calibration_black_capture_range.h"
#include "simulator/calibration_values.h"

namespace vantrel::sim {

// The channels a black-line capture of `range` takes (bit i for channel i + 1): curved boards are
// captured a half at a time, channels 1-4, then 5-8.
std::uint8_t lineChannelsOf(CalibrationBlackCaptureRange range);

// The board's calibration: captures go to a working copy, saving persists it. What the board
// reads back and normalizes with is the saved copy.
class CalibrationStore {
 public:
  explicit CalibrationStore(CalibrationValues saved) : saved_(saved) {}

  void captureBackground(const std::array<std::uint8_t, 8>& analog);
  void captureLine(const std::array<std::uint8_t, 8>& analog, CalibrationBlackCaptureRange range);
  // Both the background and every channel's line must have been captured first.
  bool canSave() const { return backgroundCaptured_ && lineChannels_ == 0xFF; }
  // Persists the working copy; false (nothing changes) when canSave() is false.
  bool save();
  // What survives a restart is the saved copy; captures not saved are lost.
  void discardCaptures();
  // The saved copy is erased (all zeros) and captures are lost.
  void erase();

  const CalibrationValues& saved() const { return saved_; }
  bool backgroundCaptured() const { return backgroundCaptured_; }
  // Bit i set when channel i+1's line level has been captured.
  std::uint8_t lineChannels() const { return lineChannels_; }

 private:
  CalibrationValues saved_;
  CalibrationValues working_;
  bool backgroundCaptured_ = false;
  std::uint8_t lineChannels_ = 0;
};

}  // namespace vantrel::sim
