#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "features/device_session/calibration_data.h"
#include "features/device_session/device_info.h"

namespace vantrel {

// Where the tool keeps a board's calibration values between sessions, by the board's identity, so
// that an upgrade that loses them can be told and undone by hand. The GUI and the command-line
// tool share one store.
class KeptCalibrationStore {
 public:
  virtual ~KeptCalibrationStore() = default;
  // None when nothing (or nothing readable) is kept under `boardKey`.
  virtual std::optional<CalibrationData> load(const std::string& boardKey) const = 0;
  virtual void store(const std::string& boardKey, const CalibrationData& values) = 0;
};

// The board as far as it tells who it is: its type and hardware version ("straight-0x12"). Boards
// of one type and hardware version share a key.
std::string keptCalibrationKey(const DeviceInfo& info);

// All sixteen values at 0: a board that holds no calibration.
bool holdsNoCalibration(const CalibrationData& values);

// "b1,...,b8;l1,...,l8", as kept in the settings; none for any other text.
std::string encodeKeptCalibration(const CalibrationData& values);
std::optional<CalibrationData> decodeKeptCalibration(std::string_view text);

}  // namespace vantrel
