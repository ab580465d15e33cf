#pragma once

#include <array>
#include <cstddef>

#include "features/device_session/record_decode_result.h"
#include "shared/bytes.h"

namespace vantrel {

inline constexpr std::size_t kCalibrationRecordLength = 16;

// The calibration values kept by the board, channel 1 first.
class CalibrationData {
 public:
  using Values = std::array<int, 8>;

  CalibrationData(Values background, Values line) : background_(background), line_(line) {}

  const Values& background() const { return background_; }
  const Values& line() const { return line_; }

  friend bool operator==(const CalibrationData&, const CalibrationData&) = default;

 private:
  Values background_;
  Values line_;
};

// Decodes the 16-byte calibration answer; "cmd=133 code=bad-length" for any other length.
RecordDecodeResult<CalibrationData> decodeCalibrationData(ByteView payload);

}  // namespace vantrel
