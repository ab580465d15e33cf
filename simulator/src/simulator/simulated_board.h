#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/device_session/device_run_mode.h"
#include "features/serial_protocol/parsed_serial_frame.h"
#include "shared/async/scheduler.h"
#include "shared/bytes.h"
#include "simulator/board_application.h"
#include "simulator/board_bootloader.h"
#include "simulator/board_byte_parser.h"
#include "simulator/board_settings.h"
#include "simulator/seeded_random.h"
#include "simulator/serial_line.h"

namespace vantrel::sim {

// The whole board as the tool meets it at the end of its cable: the handshake, the standard
// command set, restarts, the bootloader and its upgrade protocol, the sensor, with real wire and
// board timing and switchable faults. Bytes come in one at a time through receiveByte (at their
// arrival time); answers leave through the board's own transmit line, which hands them to the
// attached receiver as a USB adapter would.
class SimulatedBoard {
 public:
  enum class Power { off, booting, running };
  using Receiver = SerialLine::Receiver;
  using UnplugHandler = std::function<void()>;

  // Size of the factory application image put in the flash.
  static constexpr std::size_t kFactoryImageSize = 12 * 1024;

  SimulatedBoard(Scheduler& scheduler, BoardSettings settings);
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;

  // The tool's end of the cable: received bytes go to `receiver`, and `unplugged` runs when the
  // cable comes out on the board's side. Plugging in a board that lost power boots it. A new
  // attachment replaces the previous one; the returned id names it for detach().
  std::uint64_t attach(Receiver receiver, UnplugHandler unplugged);
  // The tool closed its port; the board runs on with nobody listening. Ignored unless `id` is
  // the current attachment.
  void detach(std::uint64_t id);
  // One byte arriving at the board's receive pin at `arrivedAt` (now, or a moment ago when the
  // scheduler was late); the gap to the previous byte decides whether a frame was abandoned.
  void receiveByte(std::uint8_t byte, TimePoint arrivedAt);
  // The cable comes out: the board loses power and the attached side is told.
  void pullCable();

  Power power() const { return power_; }
  DeviceRunMode runMode() const { return runMode_; }
  // The software-version byte the board reports: the application's, or the bootloader's own.
  std::uint8_t reportedSoftwareVersion() const;
  std::uint32_t runtimeSeconds() const;
  // The 8-byte device information record as of now.
  Bytes deviceInfoRecord() const;
  std::uint64_t bytesReceived() const { return bytesReceived_; }
  // The payloads of every sensor answer and report that reached the tool's end whole, in order,
  // since keepSentSensorRecords(): the board's own account of what it sent, to hold a recording
  // against. Off by default, since a board polled for hours would keep some 100 records a second.
  void keepSentSensorRecords() { keepSentSensorRecords_ = true; }
  const std::vector<Bytes>& sentSensorRecords() const { return sentSensorRecords_; }

  BoardApplication& application() { return application_; }
  const BoardBootloader& bootloader() const { return bootloader_; }
  const BoardSettings& settings() const { return settings_; }
  // Faults can be switched while the board runs.
  BoardFaults& faults() { return settings_.faults; }

  void setLinePosition(double positionMm);
  void setLineSpeed(double mmPerSecond);
  void setLineWidth(double widthMm);
  void setLinePaused(bool paused);
  void setOverexposed(bool overexposed);
  void setCalibrationLocked(bool locked);
  // Unsolicited sensor reports every `interval` in normal mode; zero stops them.
  void setStreamInterval(Duration interval);

 private:
  enum class AnswerKind { ping, frame, iapReply };
  struct Outgoing {
    TimePoint due;
    Bytes bytes;
    AnswerKind kind;
    // Runs once the answer has left the board (or would have, had a fault not dropped it).
    std::function<void()> afterSent;
  };

  void handleStandardFrame(const ParsedSerialFrame& request);
  void handleIapFrame(ByteView bytes);
  bool cableComesOutAt(std::uint8_t iapCommand);
  void answer(std::uint8_t command, Bytes payload, std::function<void()> afterSent = {});
  void queue(Bytes bytes, AnswerKind kind, Duration work, std::function<void()> afterSent = {});
  void sendDue();
  // Applies the answer faults; false when the answer is dropped.
  bool applyFaults(AnswerKind kind, Bytes& bytes);
  // Puts bytes on the wire from `start` on; a sound sensor frame at their end joins
  // sentSensorRecords once it has arrived, while they are kept.
  void transmit(TimePoint start, Bytes bytes, std::function<void()> afterSent = {});

  void restart(bool intoBootloader);
  void finishBoot(bool intoBootloader);
  void stopActivity();
  void startStream();
  void sendReport();

  Scheduler& scheduler_;
  BoardSettings settings_;
  BoardApplication application_;
  BoardBootloader bootloader_;
  BoardByteParser parser_;
  SerialLine txLine_;
  SeededRandom noise_;
  UnplugHandler unplugged_;
  std::uint64_t attachment_ = 0;

  Power power_ = Power::running;
  DeviceRunMode runMode_ = DeviceRunMode::normal;
  std::uint8_t applicationVersion_ = 0;
  TimePoint bootedAt_{};
  std::uint32_t runtimeAtBoot_ = 0;
  TimePoint lastByteAt_{};
  std::uint64_t bytesReceived_ = 0;
  std::uint64_t answerCount_ = 0;
  std::uint64_t frameAnswerCount_ = 0;
  // Bootloader frames since the bootloader started, and the command of the last one.
  int iapFrameCount_ = 0;
  std::optional<std::uint8_t> lastIapCommand_;

  std::deque<Outgoing> outbox_;
  bool keepSentSensorRecords_ = false;
  std::vector<Bytes> sentSensorRecords_;
  TimerHandle outboxTimer_;
  TimerHandle bootTimer_;
  TimerHandle streamTimer_;
};

// Makes `line` the wire into the board: each byte it delivers reaches the board with its arrival
// time on the wire. The line keeps the board alive.
void connectLineToBoard(SerialLine& line, std::shared_ptr<SimulatedBoard> board);

}  // namespace vantrel::sim
