#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "board_link.h"
#include "cli_output.h"
#include "features/calibration_keeping/upgrade_calibration_guard.h"

namespace vantrel::cli {

// The calibration guard of an upgrade over the board link, keeping values in the settings the GUI
// uses too.
std::shared_ptr<UpgradeCalibrationGuard> createCalibrationGuard(BoardLink& link);

// Says the guard's notice: before the write, a note on standard error; after the upgrade, the
// values before and after and how to calibrate again, on standard output (not with --json, where
// calibrationCheckJson goes into the final document instead).
void printCalibrationNotice(CliOutput& output, const UpgradeCalibrationGuard& guard);

// {"notice": "cleared", "before": {...} or null, "after": {...} or null}.
nlohmann::ordered_json calibrationCheckJson(const UpgradeCalibrationGuard& guard);

}  // namespace vantrel::cli
