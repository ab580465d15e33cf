/*
 * Keeps calibration data per board key in a public map that tests can preset or inspect directly;
 * store replaces any earlier value for the key, and load returns a copy or nothing.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "features/calibration_keeping/kept_calibration_store.h"

namespace vantrel::testing {

// Kept calibration values in memory, as the settings would keep them.
class MemoryKeptCalibrationStore final : public KeptCalibrationStore {
 public:
  std::optional<CalibrationData> load(const std::string& boardKey) const override {
    const auto found = values.find(boardKey);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void store(const std::string& boardKey, const CalibrationData& data) override {
    values.insert_or_assign(boardKey, data);
  }

  std::map<std::string, CalibrationData> values;
};

}  // namespace vantrel::testing
