#include "features/recording/sensor_recording_controller.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "features/device_session/sensor_sample_csv.h"

namespace vantrel {
namespace {

// One line, flushed at once, so a failure is seen at the sample that met it. False with errno set
// when the line did not reach the file whole.
bool writeLine(std::FILE* file, const std::string& line) {
  errno = 0;
  if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF) return false;
  return std::fflush(file) == 0;
}

std::string systemError() {
  return std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace

SensorRecordingController::SensorRecordingController(
    std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler)
    : session_(std::move(session)), scheduler_(scheduler) {
  sessionSubscription_ = session_->subscribe([this] {
    if (isRecording() && !session_->isConnected()) finish(SensorRecordingEnd::disconnected);
  });
}

SensorRecordingController::~SensorRecordingController() {
  dispose();
}

Duration SensorRecordingController::elapsed() const {
  return isRecording() ? scheduler_.now() - startedAt_ : finalElapsed_;
}

void SensorRecordingController::start(const std::string& path) {
  if (isRecording() || isNotifierDisposed() || !session_->isConnected()) return;
  filePath_ = path;
  sampleCount_ = 0;
  finalElapsed_ = Duration::zero();
  end_.reset();
  errorMessage_.reset();
  errno = 0;
  // Binary, so that every line ends in one byte on every system, as the length kept for
  // truncating counts.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || !writeLine(file, sensorSampleCsvHeader())) {
    errorMessage_ = systemError();
    if (file != nullptr) std::fclose(file);
    end_ = SensorRecordingEnd::writeFailed;
    notifyListeners();
    return;
  }
  file_ = file;
  wholeLength_ = sensorSampleCsvHeader().size() + 1;
  startedAt_ = scheduler_.now();
  sampleSubscription_ = session_->subscribeSensorSamples(
      [this](const DeviceSensorSample& sample, std::int64_t /*timeMs*/) { write(sample); });
  if (!session_->isPolling()) session_->startSensorPolling();
  notifyListeners();
}

void SensorRecordingController::stop() {
  if (isRecording()) finish(SensorRecordingEnd::stopped);
}

void SensorRecordingController::dispose() {
  if (isNotifierDisposed()) return;
  sessionSubscription_.cancel();
  disposeNotifier();
  if (isRecording()) finish(SensorRecordingEnd::stopped);
}

void SensorRecordingController::write(const DeviceSensorSample& sample) {
  if (!isRecording()) return;
  const auto timeMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - startedAt_).count();
  const std::string row = sensorSampleCsvRow(sample, timeMs);
  if (!writeLine(file_, row)) {
    finish(SensorRecordingEnd::writeFailed, systemError());
    return;
  }
  wholeLength_ += row.size() + 1;
  ++sampleCount_;
}

void SensorRecordingController::finish(SensorRecordingEnd end,
                                       std::optional<std::string> errorMessage) {
  finalElapsed_ = scheduler_.now() - startedAt_;
  sampleSubscription_.cancel();
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  // Buffered bytes that could not be written at the close are a failed write too.
  if (!closed && end != SensorRecordingEnd::writeFailed) {
    end = SensorRecordingEnd::writeFailed;
    errorMessage = systemError();
  }
  if (end == SensorRecordingEnd::writeFailed) {
    // Part of the row that met the failure may have reached the file; what stays is whole rows.
    std::error_code ignored;
    std::filesystem::resize_file(filePath_, wholeLength_, ignored);
  }
  end_ = end;
  errorMessage_ = std::move(errorMessage);
  if (!isNotifierDisposed()) notifyListeners();
}

}  // namespace vantrel
