#pragma once

#include <optional>

#include "features/serial_protocol/parsed_serial_frame.h"
#include "shared/async/time.h"
#include "simulator/board_answer.h"
#include "simulator/board_settings.h"
#include "simulator/calibration_store.h"
#include "simulator/qc_record.h"
#include "simulator/sensor_model.h"
#include "simulator/sensor_reading.h"

namespace vantrel::sim {

// The application firmware's own commands: sensor query, calibration capture, save and read-back,
// and the QC record. Identity and system actions belong to the board as a whole.
class BoardApplication {
 public:
  BoardApplication(const BoardSettings& settings, TimePoint start);

  // The answer to a request, or none when the command is not one of the application's.
  std::optional<BoardAnswer> handle(const ParsedSerialFrame& request, TimePoint now);
  // A full sensor record as of now (fresh noise every time).
  SensorReading read(TimePoint now);

  SensorModel& sensor() { return sensor_; }
  CalibrationStore& calibration() { return calibration_; }
  QcRecord& qc() { return qc_; }
  void setCalibrationLocked(bool locked) { calibrationLocked_ = locked; }
  bool calibrationLocked() const { return calibrationLocked_; }
  // Captures that were not saved do not survive a restart.
  void restart() { calibration_.discardCaptures(); }

 private:
  BoardAnswer sensorQuery(const ParsedSerialFrame& request, TimePoint now);
  BoardAnswer capture(const ParsedSerialFrame& request);
  BoardAnswer save(const ParsedSerialFrame& request);
  BoardAnswer qcRead(const ParsedSerialFrame& request) const;

  SensorModel sensor_;
  CalibrationStore calibration_;
  QcRecord qc_;
  bool calibrationLocked_;
  std::int16_t lastOffset_ = 0;
};

}  // namespace vantrel::sim
