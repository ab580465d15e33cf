#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/calibration_black_capture_range.h"
#include "features/device_session/calibration_data.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_notice.h"
#include "features/device_session/device_offset_point.h"
#include "features/device_session/device_sensor_sample.h"
#include "features/device_session/device_system_action.h"
#include "features/device_session/link_health.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_protocol/parsed_serial_frame.h"
#include "features/serial_protocol/serial_frame_decoder.h"
#include "i18n/user_message.h"
#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"
#include "shared/bytes.h"
#include "shared/change_notifier.h"
#include "shared/errors.h"
#include "shared/listener_list.h"

namespace vantrel {

// Speaks the standard-frame protocol with the board over the serial link: one request at a time
// (refused, not queued, while another waits), the board's identity queried on every connection,
// system actions, sensor polling and the calibration commands. Every change of its public state
// notifies its listeners, except sensor samples, which notify at most once per 20 ms.
class DeviceSessionController : public ChangeNotifier,
                                public std::enable_shared_from_this<DeviceSessionController> {
 public:
  // Wall-clock milliseconds since the epoch; stamps the offset history and paces sensor
  // notifications.
  using WallClock = std::function<std::int64_t()>;
  // Called for every decoded sensor sample, unthrottled, with its wall-clock arrival time.
  using SensorSampleListener =
      std::function<void(const DeviceSensorSample& sample, std::int64_t timeMs)>;

  static constexpr Duration kResponseTimeout = std::chrono::milliseconds(800);
  static constexpr int kDefaultRetries = 2;
  // Attempts of the identity query that follows a confirmed restart: about 6.4 s for the board to
  // come back from its boot silence before it counts as not answering.
  static constexpr int kRestartIdentityAttempts = 8;
  static constexpr int kDefaultSensorPollIntervalMs = 200;
  static constexpr std::int64_t kOffsetHistoryMs = 5000;
  static constexpr std::int64_t kSensorNotifyIntervalMs = 20;
  // How much later a deferred notification may come, so that in real time it comes with the
  // next sample instead of on a wake-up of its own.
  static constexpr std::int64_t kSensorNotifySlackMs = 5;

  DeviceSessionController(std::shared_ptr<SerialConnectionController> serialController,
                          Scheduler& scheduler, WallClock clock);
  ~DeviceSessionController() override;

  // --- Session state -------------------------------------------------------------------------
  bool isConnected() const;
  const std::optional<DeviceInfo>& deviceInfo() const { return deviceInfo_; }
  bool isLoadingDeviceInfo() const { return isLoadingDeviceInfo_; }
  bool deviceInfoReady() const { return deviceInfoReady_; }
  DeviceNotice notice() const { return notice_; }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::optional<UserMessage>& errorUserMessage() const { return errorUserMessage_; }
  std::optional<DeviceSystemAction> pendingSystemAction() const { return pendingSystemAction_; }
  // A request of the engine waits for its answer.
  bool hasPendingRequest() const { return pending_.has_value(); }
  // What was counted on the link since the board was last connected; kept after a disconnect so
  // that a failed link can still be looked at. It does not notify: readers ask when they redraw.
  LinkHealth linkHealth() const;

  // --- Requests, identity, system actions ---------------------------------------------------
  // Sends `command` and waits for the frame `expectedCommand`: 800 ms per attempt, `retries`
  // further attempts after a silent one (2 when none). Fails at once with kSerialNotConnected
  // without a link and "已有待处理请求" while another user's request waits. A request the session
  // makes on its own never refuses a user's: the automatic identity query steps aside (and goes on
  // afterwards), a background read is waited for.
  Task<ParsedSerialFrame> sendProtocolRequest(std::uint8_t command, std::uint8_t expectedCommand,
                                              Bytes payload = {}, bool autoDeviceInfo = false,
                                              std::optional<int> retries = std::nullopt);
  Task<void> queryDeviceInfo();
  // For a board that has just restarted: forgets half-received frames first, and asks as long as
  // the identity query after a confirmed restart does, so a boot silence is no failure.
  Task<void> queryDeviceInfoAfterRestart();

  void openSystemAction(DeviceSystemAction action);
  Task<void> confirmSystemAction();
  void closeSystemAction();
  Task<void> restartDevice();
  Task<void> enterBootloader();

  // Raw bytes from the serial console, written unframed.
  Task<void> sendSerialAssistantHexBytes(Bytes bytes);

  // --- Sensor data ---------------------------------------------------------------------------
  bool isPolling() const { return pollTimer_.isActive(); }
  const std::optional<DeviceSensorSample>& sensorSample() const { return sensorSample_; }
  // The offsets of the last 5000 ms, oldest first.
  const std::vector<DeviceOffsetPoint>& offsetHistory() const { return offsetHistory_; }
  int sensorPollIntervalMs() const { return sensorPollIntervalMs_; }

  // One of 10, 20, 50, 100, 200, 500, 1000; anything else throws ArgumentError.
  void setSensorPollInterval(int intervalMs);
  void startSensorPolling();
  void stopSensorPolling();
  Task<ParsedSerialFrame> querySensorData();

  // The listener hears every sample while its subscription lives.
  [[nodiscard]] ListenerSubscription subscribeSensorSamples(SensorSampleListener listener) {
    return sensorSampleListeners_.add(std::move(listener));
  }
  std::size_t sensorSampleListenerCount() const { return sensorSampleListeners_.size(); }

  // --- Calibration ---------------------------------------------------------------------------
  const std::optional<CalibrationData>& calibrationData() const { return calibrationData_; }
  bool isLoadingCalibration() const { return isLoadingCalibration_; }
  bool isCapturingWhite() const { return isCapturingWhite_; }
  bool isCapturingBlack() const { return isCapturingBlack_; }
  bool isSavingCalibration() const { return isSavingCalibration_; }
  bool whiteCaptured() const { return whiteCaptured_; }
  bool blackCaptured() const { return blackCaptured_; }
  bool blackFirstHalfCaptured() const { return blackFirstHalfCaptured_; }
  bool blackSecondHalfCaptured() const { return blackSecondHalfCaptured_; }
  const std::optional<std::string>& calibrationErrorMessage() const {
    return calibrationErrorMessage_;
  }
  const std::optional<UserMessage>& calibrationErrorUserMessage() const {
    return calibrationErrorUserMessage_;
  }

  Task<void> queryCalibrationData();
  // The same read made without the user asking (the connection-time checks): a user's request
  // that comes meanwhile waits for it instead of being refused.
  Task<void> queryCalibrationDataInBackground();
  Task<void> captureWhiteCalibration();
  Task<void> captureBlackCalibration();
  Task<void> captureBlackCalibrationFirstHalf();
  Task<void> captureBlackCalibrationSecondHalf();
  Task<void> saveCalibrationData();
  void resetCalibrationProgress();

  // Stops everything, fails a waiting request with "设备会话已关闭" and leaves the link. Nothing
  // notifies afterwards.
  void dispose();

 private:
  using Self = std::shared_ptr<DeviceSessionController>;

  struct PendingRequest {
    std::uint64_t sequence;
    Completer<ParsedSerialFrame> completer;
    std::uint8_t command;
    std::uint8_t expectedCommand;
    bool autoDeviceInfo;
    // Made by the session itself, not asked for by the user.
    bool background;
  };

  // What distinguishes the capture and save operations; the flow is shared.
  struct CalibrationAction {
    std::uint8_t command;
    std::uint8_t answer;
    Bytes payload;
    bool DeviceSessionController::*busyFlag;
    std::function<void(DeviceSessionController&)> onSuccess;
  };

  // Request engine and frames (device_session_controller.cpp).
  Task<ParsedSerialFrame> runProtocolRequest(Self keepAlive, std::uint8_t command,
                                             std::uint8_t expectedCommand, Bytes payload,
                                             bool autoDeviceInfo, bool background,
                                             std::optional<int> retries);
  void consumeBytes(ByteView chunk);
  void handleFrame(const ParsedSerialFrame& frame);
  void handleErrorReport(const ParsedSerialFrame& frame);
  // The pending request when it is waiting for `command` and has not completed yet.
  PendingRequest* pendingAwaiting(std::uint8_t command);
  // Clears the pending fields, but only while `sequence` is still the pending request.
  void clearPending(std::uint64_t sequence);
  // Takes the pending request and fails it with a state error `message`.
  void failPending(const StateError& error);
  // Clears the pending fields and wakes whoever waits for the engine to be free.
  void releasePending();
  // Wakes when the pending request releases the engine (it may take it again for a next attempt).
  Task<void> untilPendingRequestReleased();
  Task<void> untilNoRequestPending();
  // Makes way for a user's request: the automatic identity query steps aside, a background
  // request is waited for. A user's request keeps the engine.
  Task<void> untilNoBackgroundRequestPending();
  void handleSerialStateChanged();
  void resetDisconnected(DeviceNotice notice = DeviceNotice::disconnected);
  // Starts the automatic identity query once the current event has been handled; it sends up to
  // `attempts` queries and shows a failure only when all of them went unanswered.
  void scheduleAutoDeviceInfoQuery(int attempts);
  // Drops the automatic identity query for good (the board is about to restart).
  void cancelAutoDeviceInfoQuery();
  // Fails the automatic query's waiting attempt; the query goes on once the engine is free.
  void yieldAutoDeviceInfoQuery();
  Task<void> runAutoDeviceInfoQuery(Self keepAlive, std::uint64_t run, int attempts);
  Task<void> runDeviceInfoQuery(Self keepAlive, int attempts);
  void handleDeviceInfo(ByteView payload);
  Task<void> runConfirmSystemAction(Self keepAlive);
  Task<void> runSystemAction(Self keepAlive, DeviceSystemAction action);
  Task<void> runSerialAssistantWrite(Self keepAlive, Bytes bytes);
  void setRequestError(std::exception_ptr error);
  void safeNotifyListeners();

  // Sensor data (device_session_controller_sensor.cpp).
  bool handleSensorData(ByteView payload);
  void notifySensorDataChanged(std::int64_t now);
  void writeSensorQueryOrStop();
  Task<void> runSensorQueryWrite(Self keepAlive, std::uint64_t write);
  void stopSensorPolling(bool notify);

  // Calibration (device_session_controller_calibration.cpp).
  void handleCalibrationData(ByteView payload);
  void ensureCalibrationAvailable() const;
  Task<void> runCalibrationQuery(Self keepAlive, bool background);
  Task<void> runCalibrationAction(Self keepAlive, CalibrationAction action);
  Task<void> captureBlackCalibrationRange(CalibrationBlackCaptureRange range);
  Task<void> runSaveCalibration(Self keepAlive);
  void setCalibrationError(std::exception_ptr error);
  void resetCalibrationProgress(bool notify);

  std::shared_ptr<SerialConnectionController> serialController_;
  Scheduler& scheduler_;
  WallClock clock_;
  SerialFrameDecoder decoder_;
  LinkHealthCounters linkCounters_;
  ListenerSubscription serialSubscription_;
  ListenerSubscription bytesSubscription_;

  std::optional<PendingRequest> pending_;
  std::uint64_t requestSequence_ = 0;
  std::vector<Completer<void>> requestIdleWaiters_;
  bool disposed_ = false;
  // The link state last seen; the automatic identity query is armed only when it becomes
  // connected, not on every notification of the serial controller.
  std::optional<SerialConnectionState> lastSerialState_;
  TimerHandle autoDeviceInfoTimer_;
  // Identifies the current run of the automatic identity query; a new run or a cancellation
  // makes older runs stop.
  std::uint64_t autoDeviceInfoRun_ = 0;
  // Valid identity answers taken so far; a run stops once someone else got one.
  std::uint64_t deviceInfoLoads_ = 0;

  std::optional<DeviceInfo> deviceInfo_;
  bool isLoadingDeviceInfo_ = false;
  bool deviceInfoReady_ = false;
  DeviceNotice notice_ = DeviceNotice::initial;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
  std::optional<DeviceSystemAction> pendingSystemAction_;

  TimerHandle pollTimer_;
  std::optional<std::uint64_t> pendingSensorWrite_;
  std::uint64_t sensorWriteSequence_ = 0;
  std::optional<std::int64_t> lastSensorNotifyMs_;
  bool sensorNotifyScheduled_ = false;
  TimerHandle sensorNotifyTimer_;
  std::optional<DeviceSensorSample> sensorSample_;
  std::vector<DeviceOffsetPoint> offsetHistory_;
  int sensorPollIntervalMs_ = kDefaultSensorPollIntervalMs;
  ListenerList<const DeviceSensorSample&, std::int64_t> sensorSampleListeners_;

  std::optional<CalibrationData> calibrationData_;
  bool isLoadingCalibration_ = false;
  bool isCapturingWhite_ = false;
  bool isCapturingBlack_ = false;
  bool isSavingCalibration_ = false;
  bool whiteCaptured_ = false;
  bool blackCaptured_ = false;
  bool blackFirstHalfCaptured_ = false;
  bool blackSecondHalfCaptured_ = false;
  std::optional<std::string> calibrationErrorMessage_;
  std::optional<UserMessage> calibrationErrorUserMessage_;
};

}  // namespace vantrel
