/*
 * Keeps two copies of the calibration: captures fill a working copy, and save() copies it over the
 * saved one only once the background and all eight line channels have been captured. lineChannels_
 * grows by one bitmask per line capture, and discardCaptures and erase reset it to zero.
 */
#include "simulator/calibration_store.h"

namespace vantrel::sim {

void CalibrationStore::captureBackground(const std::array<std::uint8_t, 8>& analog) {
  working_.background = analog;
  backgroundCaptured_ = true;
}

std::uint8_t lineChannelsOf(CalibrationBlackCaptureRange range) {
  switch (range) {
    case CalibrationBlackCaptureRange::firstHalf:
      return 0x0F;
    case CalibrationBlackCaptureRange::secondHalf:
      return 0xF0;
    case CalibrationBlackCaptureRange::all:
      break;
  }
  return 0xFF;
}

void CalibrationStore::captureLine(const std::array<std::uint8_t, 8>& analog,
                                   CalibrationBlackCaptureRange range) {
  const std::uint8_t channels = lineChannelsOf(range);
  for (std::size_t i = 0; i < 8; ++i) {
    // For example, secondHalf (0xF0) writes indices 4 to 7 and leaves channels 1 to 4 as they
    // were, so a curved board needs both halves before lineChannels_ reaches 0xFF.
    if ((channels >> i) & 1U) working_.line[i] = analog[i];
  }
  lineChannels_ |= channels;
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

void CalibrationStore::erase() {
  saved_ = CalibrationValues{};
  discardCaptures();
}

}  // namespace vantrel::sim
