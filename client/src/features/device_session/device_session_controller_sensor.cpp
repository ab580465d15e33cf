// Sensor polling, samples, the offset history and the sensor notification limit.

#include <algorithm>
#include <string>
#include <utility>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_session_controller.h"
#include "features/device_session/device_session_errors.h"
#include "features/device_session/sensor_poll_intervals.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

const Bytes& sensorQueryFrame() {
  static const Bytes frame =
      encodeStandardFrame(device_command::kSensorQuery, Bytes{device_command::kSensorQueryPayload});
  return frame;
}

}  // namespace

void DeviceSessionController::setSensorPollInterval(int intervalMs) {
  if (std::find(kSensorPollIntervalsMs.begin(), kSensorPollIntervalsMs.end(), intervalMs) ==
      kSensorPollIntervalsMs.end()) {
    throw ArgumentError("intervalMs", "must be one of 10, 20, 50, 100, 200, 500, 1000",
                        std::to_string(intervalMs));
  }
  if (intervalMs == sensorPollIntervalMs_) return;
  sensorPollIntervalMs_ = intervalMs;
  if (isPolling()) {
    startSensorPolling();
  } else {
    safeNotifyListeners();
  }
}

void DeviceSessionController::startSensorPolling() {
  if (!isConnected()) {
    errorMessage_ = kSerialNotConnected.fallback;
    errorUserMessage_ = UserMessage(kSerialNotConnected.key);
    safeNotifyListeners();
    return;
  }
  stopSensorPolling(false);
  // Armed before the first poll, so that a first write failing at once stops polling at once.
  pollTimer_ = scheduler_.startPeriodicTimer(std::chrono::milliseconds(sensorPollIntervalMs_),
                                             [this] { writeSensorQueryOrStop(); });
  linkCounters_.pollingStarted(scheduler_.now());
  writeSensorQueryOrStop();
  if (!disposed_ && !isConnected()) stopSensorPolling(false);
  // A failed first write has stopped polling and notified already.
  if (disposed_ || !isPolling()) return;
  safeNotifyListeners();
}

void DeviceSessionController::stopSensorPolling() {
  stopSensorPolling(true);
}

void DeviceSessionController::stopSensorPolling(bool notify) {
  if (!pollTimer_.isActive()) return;
  pollTimer_.cancel();
  linkCounters_.pollingStopped(scheduler_.now());
  if (notify) safeNotifyListeners();
}

void DeviceSessionController::writeSensorQueryOrStop() {
  if (disposed_ || !isConnected()) {
    stopSensorPolling(false);
    return;
  }
  // A slow port must not pile up queries: a tick that finds the last one still being written
  // is skipped.
  if (pendingSensorWrite_) return;
  const std::uint64_t write = ++sensorWriteSequence_;
  pendingSensorWrite_ = write;
  linkCounters_.pollSent();
  scheduler_.spawn(runSensorQueryWrite(shared_from_this(), write), "while polling the sensor");
}

Task<void> DeviceSessionController::runSensorQueryWrite(Self /*keepAlive*/, std::uint64_t write) {
  std::exception_ptr failure;
  try {
    co_await serialController_->writeBytes(sensorQueryFrame());
  } catch (...) {
    failure = std::current_exception();
  }
  // A disconnection forgets the write in flight: what becomes of it belongs to the link that is
  // gone, not to the session.
  if (pendingSensorWrite_ != write) co_return;
  pendingSensorWrite_.reset();
  if (failure) {
    stopSensorPolling(false);
    setRequestError(failure);
    safeNotifyListeners();
  }
}

Task<ParsedSerialFrame> DeviceSessionController::querySensorData() {
  return sendProtocolRequest(device_command::kSensorQuery, device_command::kSensorAnswer,
                             Bytes(1, device_command::kSensorQueryPayload));
}

bool DeviceSessionController::handleSensorData(ByteView payload) {
  if (disposed_) return false;
  auto decoded = decodeDeviceSensorSample(payload);
  if (!decoded.isSuccess()) {
    errorMessage_ = decoded.diagnostic();
    errorUserMessage_.reset();
    safeNotifyListeners();
    return false;
  }
  const std::int64_t now = clock_();
  // A local copy: a sample listener may reset the session while it runs.
  const DeviceSensorSample sample = *decoded.record();
  sensorSample_ = sample;
  std::erase_if(offsetHistory_, [cutoff = now - kOffsetHistoryMs](const DeviceOffsetPoint& point) {
    return point.timeMs() < cutoff;
  });
  offsetHistory_.emplace_back(now, sample.offset());
  errorMessage_.reset();
  errorUserMessage_.reset();
  linkCounters_.sampleTaken();
  sensorSampleListeners_.notify("while dispatching sensor samples", sample, now);
  notifySensorDataChanged(now);
  return true;
}

void DeviceSessionController::notifySensorDataChanged(std::int64_t now) {
  if (disposed_) return;
  if (lastSensorNotifyMs_ && now - *lastSensorNotifyMs_ < kSensorNotifyIntervalMs) {
    if (sensorNotifyScheduled_) return;
    sensorNotifyScheduled_ = true;
    // The wall clock may be set back; measured from a later last notification the wait would
    // last as long as the clock moved and hide every sample meanwhile. One interval at most.
    const std::int64_t waitMs =
        std::min(*lastSensorNotifyMs_ + kSensorNotifyIntervalMs - now, kSensorNotifyIntervalMs);
    sensorNotifyTimer_ = scheduler_.startTimerAt(
        scheduler_.now() + std::chrono::milliseconds(waitMs),
        [this] {
          sensorNotifyScheduled_ = false;
          if (disposed_) return;
          lastSensorNotifyMs_ = clock_();
          safeNotifyListeners();
        },
        std::chrono::milliseconds(kSensorNotifySlackMs));
    return;
  }
  // A deferred notification that fell due with this sample would show the same.
  sensorNotifyTimer_.cancel();
  sensorNotifyScheduled_ = false;
  lastSensorNotifyMs_ = now;
  safeNotifyListeners();
}

}  // namespace vantrel
