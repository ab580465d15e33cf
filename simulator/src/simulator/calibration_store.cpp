#include "simulator/calibration_store.h"

namespace vantrel::sim {

void CalibrationStore::captureBackground(const std::array<std::uint8_t, 8>& analog) {
  working_.background = analog;
  backgroundCaptured_ = true;
}

void CalibrationStore::captureLine(const std::array<std::uint8_t, 8>& analog,
                                   CalibrationBlackCaptureRange range) {
  // Curved boards are captured a half at a time: channels 1-4, then 5-8.
  std::size_t first = 0;
  std::size_t last = 8;
  if (range == CalibrationBlackCaptureRange::firstHalf) last = 4;
  if (range == CalibrationBlackCaptureRange::secondHalf) first = 4;
  for (std::size_t i = first; i < last; ++i) {
    working_.line[i] = analog[i];
    lineChannels_ |= static_cast<std::uint8_t>(1U << i);
  }
}

bool CalibrationStore::save() {
  if (!canSave()) return false;
  saved_ = working_;
  return true;
}

void CalibrationStore::discardCaptures() {
  working_ = {};
  backgroundCaptured_ = false;
  lineChannels_ = 0;
}

}  // namespace vantrel::sim
