/*
 * Keeps calibration values as text entries in a shared QSettings, one key per board under the
 * "kept_calibration" group, and encodes or decodes them with the kept-calibration functions.
 */
#include "platform/settings_kept_calibration_store.h"

#include <QString>

namespace vantrel {

namespace {

QString entryKey(const std::string& boardKey) {
  return QString::fromLatin1(SettingsKeptCalibrationStore::kGroup) + QLatin1Char('/') +
         QString::fromStdString(boardKey);
}

}  // namespace

std::optional<CalibrationData> SettingsKeptCalibrationStore::load(
    const std::string& boardKey) const {
  settings_->sync();  // another program may have kept values meanwhile
  const QVariant stored = settings_->value(entryKey(boardKey));
  // A board with no entry gives none; a present entry is handed to the decoder as text.
  if (!stored.isValid()) return std::nullopt;
  return decodeKeptCalibration(stored.toString().toStdString());
}

void SettingsKeptCalibrationStore::store(const std::string& boardKey,
                                         const CalibrationData& values) {
  settings_->setValue(entryKey(boardKey), QString::fromStdString(encodeKeptCalibration(values)));
  // Written to the file at once rather than when the settings object is destroyed.
  settings_->sync();
}

std::shared_ptr<QSettings> userSettings() {
  return std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
}

}  // namespace vantrel
