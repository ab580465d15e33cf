#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/device_session/device_link.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "support/error_capture.h"
#include "support/fake_serial_transport.h"
#include "support/hex_bytes.h"

namespace vantrel::testing {

// The frame bytes of a command and payload, for scripting the board.
inline Bytes frameOf(std::uint8_t command, const Bytes& payload = {}) {
  return encodeStandardFrame(command, payload);
}

// A device information record: hardware 1.2, 256 s run time, normal mode, software 2.1, straight.
inline Bytes straightBoardInfo() {
  return hexBytes("12 00 01 00 00 00 21 01");
}

// A 20-byte sensor record with the given status flags and line offset.
inline Bytes sensorRecord(std::uint8_t status = 0x00, std::int16_t offset = 0) {
  Bytes record = hexBytes("00 81 0A 14 1E 28 32 3C 46 50 64 6E 78 82 8C 96 A0 AA 00 00");
  record[0] = status;
  const auto raw = static_cast<std::uint16_t>(offset);
  record[18] = static_cast<std::uint8_t>(raw & 0xFF);
  record[19] = static_cast<std::uint8_t>(raw >> 8);
  return record;
}

inline Bytes calibrationRecord() {
  return hexBytes("10 11 12 13 14 15 16 17 E0 E1 E2 E3 E4 E5 E6 E7");
}

// A session on a serial controller over a scripted fake port, on virtual time. The board answers
// pings and whatever frames `board` has an answer for; everything else meets silence.
class DeviceSessionFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kWallEpochMs = 1'700'000'000'000;
  static constexpr Duration kAcknowledgeTime = std::chrono::milliseconds(5);

  using Answer = std::function<std::vector<Bytes>(const ParsedSerialFrame& request)>;

  DeviceSessionFixture() {
    watching = session->subscribe([this] { notificationTimes.push_back(scheduler.now()); });
    transport->setResponder([this](const Bytes& written) { return respond(written); });
  }

  void TearDown() override {
    link.dispose();
    scheduler.runUntilIdle();
  }

  std::int64_t wallClockMs() const {
    return kWallEpochMs + toMilliseconds(scheduler.now()) + wallShiftMs;
  }

  // Answers `command` with the frame `answer` carrying `payload`.
  void answer(std::uint8_t command, std::uint8_t answerCommand, Bytes payload) {
    board[command] = [answerCommand, payload](const ParsedSerialFrame&) {
      return std::vector<Bytes>{frameOf(answerCommand, payload)};
    };
  }
  void answerDeviceInfo(Bytes payload = straightBoardInfo()) { answer(4, 132, std::move(payload)); }

  // The board acknowledges a restart 5 ms after the request and is then silent for `bootSilence`
  // before it answers the identity query again.
  void restartWithBootSilence(Duration bootSilence) {
    board[16] = [this, bootSilence](const ParsedSerialFrame&) {
      backAt = scheduler.now() + kAcknowledgeTime + bootSilence;
      acknowledgement =
          scheduler.startTimer(kAcknowledgeTime, [this] { transport->receive(frameOf(144)); });
      return std::vector<Bytes>{};
    };
    board[4] = [this](const ParsedSerialFrame&) {
      if (scheduler.now() < backAt) return std::vector<Bytes>{};
      return std::vector<Bytes>{frameOf(132, straightBoardInfo())};
    };
  }

  // Opens the link; the automatic identity query starts at once and runs what the board answers.
  void connect() {
    factory->queueTransport(transport);
    auto connecting = serial->connect();
    connecting.start();
    scheduler.runUntilIdle();
    ASSERT_EQ(serial->state(), SerialConnectionState::connected);
  }
  // A link to a board that has been identified.
  void connectIdentified() {
    answerDeviceInfo();
    connect();
    ASSERT_TRUE(session->deviceInfoReady());
  }

  // The board sends `bytes` now.
  void receive(const Bytes& bytes) {
    transport->receive(bytes);
    scheduler.runUntilIdle();
  }

  // Every write but the handshake's pings, as hex text with its virtual time in ms.
  std::vector<std::string> framesWritten() const {
    std::vector<std::string> frames;
    for (const auto& write : transport->writes()) {
      if (write.bytes == Bytes{0xCC}) continue;
      frames.push_back(std::to_string(toMilliseconds(write.at)) + " " + hexText(write.bytes));
    }
    return frames;
  }

  std::size_t notificationCount() const { return notificationTimes.size(); }

  VirtualScheduler scheduler;
  ErrorCapture errorReports;
  std::shared_ptr<FakeSerialTransportFactory> factory =
      std::make_shared<FakeSerialTransportFactory>(scheduler);
  std::shared_ptr<FakeSerialTransport> transport = std::make_shared<FakeSerialTransport>(scheduler);
  DeviceLink link{factory, scheduler, [] { return WallClockTime{}; },
                  [this] { return wallClockMs(); }};
  std::shared_ptr<SerialConnectionController> serial = link.serial();
  std::shared_ptr<DeviceSessionController> session = link.session();
  std::map<std::uint8_t, Answer> board;
  std::int64_t wallShiftMs = 0;
  TimePoint backAt{};
  TimerHandle acknowledgement;
  std::vector<TimePoint> notificationTimes;
  ListenerSubscription watching;

 private:
  std::vector<Bytes> respond(const Bytes& written) {
    if (written == Bytes{0xCC}) return {Bytes{0xCC}};
    const auto decoded = decodeStandardFrame(written);
    if (!decoded.isSuccess()) return {};
    const auto it = board.find(decoded.frame()->command());
    return it == board.end() ? std::vector<Bytes>{} : it->second(*decoded.frame());
  }
};

// The text of the error a finished task ended with; empty when it succeeded.
template <typename T>
std::string failureOf(Task<T>& task) {
  EXPECT_TRUE(task.isReady());
  try {
    task.result();
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace vantrel::testing
