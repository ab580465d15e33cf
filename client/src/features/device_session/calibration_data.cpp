/*
 * Splits the 16-byte calibration answer into two eight-channel arrays: bytes 0–7 hold background
 * values, bytes 8–15 line values, with channel n at index n in both.
 */
#include "features/device_session/calibration_data.h"

#include "features/device_session/device_diagnostics.h"

namespace vantrel {

RecordDecodeResult<CalibrationData> decodeCalibrationData(ByteView payload) {
  using Result = RecordDecodeResult<CalibrationData>;
  if (payload.size() != kCalibrationRecordLength) return Result::failure(kCalibrationBadLength);
  CalibrationData::Values background{};
  CalibrationData::Values line{};
  for (std::size_t channel = 0; channel < background.size(); ++channel) {
    background[channel] = payload[channel];
    line[channel] = payload[background.size() + channel];
  }
  return Result::success(CalibrationData(background, line));
}

}  // namespace vantrel
