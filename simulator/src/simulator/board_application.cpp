/*
 * Answers the application firmware's commands from a SensorModel, a CalibrationStore and a
 * QcRecord, all built from the board settings. handle() dispatches on the command byte and returns
 * no answer for commands it does not own, leaving them to the caller. Every handler validates the
 * payload first. Capture and save then honour the calibration lock, and each handler answers with
 * a reply, empty or with data, or with an error report naming the request. Readings normalize raw
 * samples against the saved calibration, and each line offset is computed from the previous one,
 * so consecutive reads depend on each other.
 */
#include "simulator/board_application.h"

#include "features/device_session/calibration_black_capture_range.h"
#include "features/device_session/device_commands.h"

namespace vantrel::sim {

namespace dc = device_command;

// A board set up as uncalibrated starts with default-constructed calibration values instead of the
// sensor's nominal ones.
BoardApplication::BoardApplication(const BoardSettings& settings, TimePoint start)
    : sensor_(settings.sensor, start),
      calibration_(settings.faults.uncalibrated ? CalibrationValues{}
                                                : sensor_.nominalCalibration()),
      qc_(settings.qc),
      calibrationLocked_(settings.faults.calibrationLocked) {
  sensor_.setOverexposed(settings.faults.overexposed);
}

std::optional<BoardAnswer> BoardApplication::handle(const ParsedSerialFrame& request,
                                                    TimePoint now) {
  const std::uint8_t command = request.command();
  switch (command) {
    case dc::kSensorQuery:
      return sensorQuery(request, now);
    case dc::kCalibrationQuery:
      if (!request.payload().empty())
        return BoardAnswer::error(command, BoardErrorCode::badPayload);
      return BoardAnswer::to(command, calibration_.saved().encode());
    case dc::kWhiteCapture:
    case dc::kBlackCapture:
      return capture(request);
    case dc::kSaveCalibration:
      return save(request);
    case dc::kQcRead:
      return qcRead(request);
    default:
      return std::nullopt;
  }
}

SensorReading BoardApplication::read(TimePoint now) {
  const SensorModel::AnalogSample sample = sensor_.sample(now);
  // The status holds two flag bits: overexposed and locked gives kStatusOverexposed |
  // kStatusCalibrationLocked, and neither gives 0.
  SensorReading reading;
  reading.status = static_cast<std::uint8_t>((sample.overexposed ? kStatusOverexposed : 0) |
                                             (calibrationLocked_ ? kStatusCalibrationLocked : 0));
  reading.analog = sample.values;
  reading.normalized = normalizeReadings(sample.values, calibration_.saved());
  reading.digital = digitalStates(reading.normalized);
  // The previous offset is passed in, so the result can depend on it, and it is then stored for
  // the next read.
  reading.offset = lineOffset(reading.normalized, lastOffset_);
  lastOffset_ = reading.offset;
  return reading;
}

BoardAnswer BoardApplication::sensorQuery(const ParsedSerialFrame& request, TimePoint now) {
  const Bytes& payload = request.payload();
  if (payload.size() != 1 || payload[0] != dc::kSensorQueryPayload) {
    return BoardAnswer::error(request.command(), BoardErrorCode::badPayload);
  }
  return BoardAnswer::to(request.command(), read(now).encode());
}

BoardAnswer BoardApplication::capture(const ParsedSerialFrame& request) {
  const std::uint8_t command = request.command();
  const Bytes& payload = request.payload();
  std::optional<CalibrationBlackCaptureRange> range;
  if (command == dc::kWhiteCapture) {
    if (!payload.empty()) return BoardAnswer::error(command, BoardErrorCode::badPayload);
  } else {
    // A black capture takes exactly one range byte from 0 to 2, cast to
    // CalibrationBlackCaptureRange; e.g. the payload {3} or an empty payload gives badPayload.
    if (payload.size() != 1 || payload[0] > 2) {
      return BoardAnswer::error(command, BoardErrorCode::badPayload);
    }
    range = static_cast<CalibrationBlackCaptureRange>(payload[0]);
  }
  // A bad payload is reported before the lock. A white capture samples the scene with no line
  // channels (0); a black capture samples with the line under the channels lineChannelsOf gives
  // for the range.
  if (calibrationLocked_) return BoardAnswer::error(command, BoardErrorCode::calibrationLocked);
  // The user has set the board down as the step asked: on the bare background, or with the black
  // line under the channels being captured.
  const SensorModel::AnalogSample sample =
      sensor_.sampleScene(range ? lineChannelsOf(*range) : std::uint8_t{0});
  // Stray light makes the board refuse a calibration, even of a line dark enough not to saturate.
  if (sample.overexposed || sensor_.overexposed()) {
    return BoardAnswer::error(command, BoardErrorCode::overexposed);
  }
  if (range) {
    calibration_.captureLine(sample.values, *range);
  } else {
    calibration_.captureBackground(sample.values);
  }
  return BoardAnswer::to(command);
}

BoardAnswer BoardApplication::save(const ParsedSerialFrame& request) {
  const std::uint8_t command = request.command();
  if (!request.payload().empty()) return BoardAnswer::error(command, BoardErrorCode::badPayload);
  if (calibrationLocked_) return BoardAnswer::error(command, BoardErrorCode::calibrationLocked);
  // save() returns false while captures are missing, which is reported as capturesIncomplete.
  if (!calibration_.save()) return BoardAnswer::error(command, BoardErrorCode::capturesIncomplete);
  return BoardAnswer::to(command);
}

BoardAnswer BoardApplication::qcRead(const ParsedSerialFrame& request) const {
  if (!QcRecord::isValidRequest(request.payload())) {
    return BoardAnswer::error(request.command(), BoardErrorCode::badPayload);
  }
  // The reply depends on payload byte 6, which is read only after isValidRequest has accepted the
  // payload.
  return BoardAnswer::to(request.command(), qc_.reply(request.payload()[6]));
}

}  // namespace vantrel::sim
