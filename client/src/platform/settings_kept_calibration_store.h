#pragma once

#include <QSettings>
#include <memory>

#include "features/calibration_keeping/kept_calibration_store.h"

namespace vantrel {

// Kept calibration values in the application's settings, one entry a board identity under
// "kept_calibration/". Written through at once, so the GUI and the command-line tool see each
// other's values.
class SettingsKeptCalibrationStore final : public KeptCalibrationStore {
 public:
  static constexpr const char* kGroup = "kept_calibration";

  explicit SettingsKeptCalibrationStore(std::shared_ptr<QSettings> settings)
      : settings_(std::move(settings)) {}

  std::optional<CalibrationData> load(const std::string& boardKey) const override;
  void store(const std::string& boardKey, const CalibrationData& values) override;

 private:
  std::shared_ptr<QSettings> settings_;
};

// The settings the GUI and the command-line tool share: Vantrel's own INI file in the user's
// configuration folder.
std::shared_ptr<QSettings> userSettings();

}  // namespace vantrel
