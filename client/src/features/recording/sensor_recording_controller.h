#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "features/device_session/device_session_controller.h"
#include "shared/async/scheduler.h"
#include "shared/change_notifier.h"

namespace vantrel {

// Why the last recording ended.
enum class SensorRecordingEnd { stopped, disconnected, writeFailed };

// Writes every sample the session decodes to a CSV file, from start() until stop(), the end of
// the link or a failed write. It hears the session's unthrottled sample listener, so nothing the
// session decodes is left out, and it outlives the pages: a recording goes on while the user looks
// elsewhere. A failed write keeps what was written before it.
class SensorRecordingController : public ChangeNotifier {
 public:
  SensorRecordingController(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler);
  ~SensorRecordingController() override;

  bool isRecording() const { return file_ != nullptr; }
  // The file being written, or the last one.
  const std::string& filePath() const { return filePath_; }
  std::int64_t sampleCount() const { return sampleCount_; }
  // Since the start; frozen at the end.
  Duration elapsed() const;
  // Set once a recording has ended; cleared by the next start().
  const std::optional<SensorRecordingEnd>& end() const { return end_; }
  // The system's reason when the file could not be opened or written.
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }

  // Opens `path` afresh, writes the column header and records from the next sample on, starting
  // the session's polling when it is off. Ignored without a link or while recording; a file that
  // cannot be opened ends the attempt as a failed write.
  void start(const std::string& path);
  void stop();
  // Closes the file as stop() does, without telling anyone.
  void dispose();

 private:
  void write(const DeviceSensorSample& sample);
  void finish(SensorRecordingEnd end, std::optional<std::string> errorMessage = std::nullopt);

  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  ListenerSubscription sessionSubscription_;
  ListenerSubscription sampleSubscription_;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  std::int64_t sampleCount_ = 0;
  // Bytes of the header and the rows written whole.
  std::uintmax_t wholeLength_ = 0;
  TimePoint startedAt_{};
  Duration finalElapsed_{};
  std::optional<SensorRecordingEnd> end_;
  std::optional<std::string> errorMessage_;
};

}  // namespace vantrel
