/*
 * Simulates the board at the far end of the host's serial cable. receiveByte frames incoming bytes
 * with parser_ and routes pings, standard frames and bootloader frames to their handlers. Device
 * info and system actions are answered here, other standard frames by application_ in normal mode,
 * and bootloader frames by bootloader_. Answers wait in an outbox ordered by due time, where
 * sendDue applies the configured faults. transmit then puts them on txLine_ and runs any afterSent
 * step once they have arrived. Power goes from off through booting to running, stopActivity
 * discards pending work on each restart or unplug, and periodic reports run only while running in
 * normal mode.
 */
#include "simulator/simulated_board.h"

#include <algorithm>
#include <utility>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_sensor_sample.h"
#include "features/firmware/iap_frame.h"
#include "features/firmware/iap_reply_scanner.h"
#include "features/serial_protocol/standard_frame.h"
#include "simulator/iap_command_frame.h"

namespace vantrel::sim {

namespace dc = device_command;

namespace {

// Sent back as the single-byte answer to a ping, unless the handshake is set to be ignored.
constexpr std::uint8_t kPing = 0xCC;
// The only two payload values a system action accepts.
constexpr std::uint8_t kRestartAction = 1;
constexpr std::uint8_t kBootloaderAction = 2;

// The upgrade stage a bootloader frame belongs to; none for exit and unknown commands.
std::optional<UpgradeStage> stageOf(std::uint8_t command) {
  // Exit starts no stage, and a byte outside the enum falls past the switch to none.
  switch (static_cast<IapCommand>(command)) {
    case IapCommand::beginEncrypted:
      return UpgradeStage::begin;
    case IapCommand::erase:
      return UpgradeStage::erase;
    case IapCommand::program:
      return UpgradeStage::write;
    case IapCommand::verify:
      return UpgradeStage::verify;
    case IapCommand::end:
      return UpgradeStage::end;
    case IapCommand::exit:
      return std::nullopt;
  }
  return std::nullopt;
}

// In the bootloader these commands get notInBootloader; any other non-system command gets
// unknownCommand.
bool isApplicationCommand(std::uint8_t command) {
  return command == dc::kSensorQuery || command == dc::kCalibrationQuery ||
         command == dc::kWhiteCapture || command == dc::kBlackCapture ||
         command == dc::kSaveCalibration || command == dc::kQcRead;
}

}  // namespace

// The noise seed is the sensor seed XORed with a constant, so noise bytes do not replay the
// sensor's random sequence.
SimulatedBoard::SimulatedBoard(Scheduler& scheduler, BoardSettings settings)
    : scheduler_(scheduler),
      settings_(std::move(settings)),
      application_(settings_, scheduler.now()),
      bootloader_(settings_.flashSize),
      txLine_(scheduler, settings_.timing.baudRate, settings_.timing.bitsPerByte,
              SerialLine::Delivery::bursts, settings_.timing.deliveryChunkSize),
      noise_(settings_.sensor.seed ^ 0x5A5A5A5A5A5A5A5AULL),
      bootedAt_(scheduler.now()),
      runtimeAtBoot_(settings_.identity.startRuntimeSeconds) {
  if (!settings_.faults.noValidApplication) {
    // The factory image is seeded filler, cut to the flash size when the flash is smaller.
    const std::size_t imageSize = std::min(kFactoryImageSize, settings_.flashSize);
    bootloader_.installApplication(settings_.identity.softwareVersion,
                                   randomBytes(imageSize, settings_.sensor.seed));
  }
  const auto application = bootloader_.validApplication();
  // Without a valid image the board can only start in the bootloader.
  runMode_ = settings_.faults.startInBootloader || !application ? DeviceRunMode::bootloader
                                                                : DeviceRunMode::normal;
  if (application) applicationVersion_ = application->softwareVersion;
  startStream();
}

std::uint64_t SimulatedBoard::attach(Receiver receiver, UnplugHandler unplugged) {
  txLine_.setReceiver(std::move(receiver));
  unplugged_ = std::move(unplugged);
  // Plugging into an unpowered board boots it towards the application; a powered board keeps
  // running.
  if (power_ == Power::off) restart(false);
  // Each attach gets a new id, so only the latest one can detach.
  return ++attachment_;
}

void SimulatedBoard::detach(std::uint64_t id) {
  // A stale id from an earlier attach is ignored, leaving the newer receiver in place.
  if (id != attachment_) return;
  txLine_.setReceiver({});
  unplugged_ = {};
}

void SimulatedBoard::pullCable() {
  if (power_ == Power::off) return;
  // Activity stops first so nothing is queued afterwards. clear() runs pending callbacks with
  // false, so no afterSent step runs. The handler is taken out before the call, so it runs once
  // even if it attaches again.
  stopActivity();
  power_ = Power::off;
  txLine_.clear();
  txLine_.setReceiver({});
  if (auto unplugged = std::exchange(unplugged_, {})) unplugged();
}

// In the bootloader the bootloader's own version is reported instead of the application's.
std::uint8_t SimulatedBoard::reportedSoftwareVersion() const {
  return runMode_ == DeviceRunMode::normal ? applicationVersion_
                                           : settings_.identity.bootloaderVersion;
}

std::uint32_t SimulatedBoard::runtimeSeconds() const {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(scheduler_.now() - bootedAt_);
  // The configured start runtime holds only until the first reboot, since finishBoot sets
  // runtimeAtBoot_ to 0. Seconds are truncated.
  return runtimeAtBoot_ + static_cast<std::uint32_t>(seconds.count());
}

Bytes SimulatedBoard::deviceInfoRecord() const {
  const std::uint8_t hardware =
      settings_.faults.unprogrammedHardware ? 0xFF : settings_.identity.hardwareVersion;
  const std::uint32_t runtime = runtimeSeconds();
  // Eight bytes: hardware version, runtime as little-endian 32 bits, 1 for bootloader mode, the
  // reported version, and 1 for a straight board.
  return {
      hardware,
      static_cast<std::uint8_t>(runtime),
      static_cast<std::uint8_t>(runtime >> 8),
      static_cast<std::uint8_t>(runtime >> 16),
      static_cast<std::uint8_t>(runtime >> 24),
      static_cast<std::uint8_t>(runMode_ == DeviceRunMode::bootloader ? 1 : 0),
      reportedSoftwareVersion(),
      static_cast<std::uint8_t>(settings_.identity.boardType == DeviceBoardType::straight ? 1 : 0)};
}

void SimulatedBoard::receiveByte(std::uint8_t byte, TimePoint arrivedAt) {
  if (power_ == Power::off) return;
  // A restart does not reset this count, and bytes during boot count too. So disconnectAfterBytes
  // = N pulls the cable on the Nth byte, which is then not processed.
  ++bytesReceived_;
  const auto& disconnectAfter = settings_.faults.disconnectAfterBytes;
  if (disconnectAfter && bytesReceived_ == *disconnectAfter) {
    pullCable();
    return;
  }
  // A booting board counts the byte but otherwise ignores it.
  if (power_ != Power::running) return;
  const Duration frameTimeout = settings_.timing.frameTimeout;
  // Gaps are measured between wire arrival times, not when the simulation got to them. A longer
  // gap drops the partial frame, and a zero timeout never does.
  if (parser_.frameInProgress() && frameTimeout > Duration::zero() &&
      arrivedAt - lastByteAt_ > frameTimeout) {
    parser_.reset();
  }
  lastByteAt_ = arrivedAt;
  auto input = parser_.feed(byte, runMode_ == DeviceRunMode::bootloader);
  if (std::holds_alternative<BoardByteParser::Ping>(input)) {
    if (!settings_.faults.ignoreHandshake) queue({kPing}, AnswerKind::ping, Duration::zero());
  } else if (auto* standard = std::get_if<BoardByteParser::StandardFrameBytes>(&input)) {
    // A frame with a bad CRC or length is noise to the board: no answer.
    const SerialFrameDecodeResult decoded = decodeStandardFrame(standard->bytes);
    if (decoded.isSuccess()) handleStandardFrame(*decoded.frame());
  } else if (auto* iap = std::get_if<BoardByteParser::IapFrameBytes>(&input)) {
    handleIapFrame(iap->bytes);
  }
}

void SimulatedBoard::handleStandardFrame(const ParsedSerialFrame& request) {
  const std::uint8_t command = request.command();
  const Bytes& payload = request.payload();
  // Device info and system actions are answered in either run mode; device info takes no payload.
  if (command == dc::kDeviceInfoQuery) {
    if (!payload.empty()) {
      const BoardAnswer refused = BoardAnswer::error(command, BoardErrorCode::badPayload);
      answer(refused.command, refused.payload);
      return;
    }
    answer(dc::kDeviceInfoAnswer, deviceInfoRecord());
    return;
  }
  if (command == dc::kSystemAction) {
    if (payload.size() != 1 || (payload[0] != kRestartAction && payload[0] != kBootloaderAction)) {
      const BoardAnswer refused = BoardAnswer::error(command, BoardErrorCode::badPayload);
      answer(refused.command, refused.payload);
      return;
    }
    const bool intoBootloader = payload[0] == kBootloaderAction;
    // The acknowledgement goes out first; the board resets once it has left.
    answer(dc::answerTo(command), {}, [this, intoBootloader] { restart(intoBootloader); });
    return;
  }
  // In normal mode a command the application does not answer falls through to unknownCommand.
  std::optional<BoardAnswer> reply;
  if (runMode_ == DeviceRunMode::normal) {
    // As of the request's arrival, however late the simulation got to it.
    reply = application_.handle(request, lastByteAt_);
  } else if (isApplicationCommand(command)) {
    reply = BoardAnswer::error(command, BoardErrorCode::notInBootloader);
  }
  if (!reply) reply = BoardAnswer::error(command, BoardErrorCode::unknownCommand);
  answer(reply->command, std::move(reply->payload));
}

void SimulatedBoard::handleIapFrame(ByteView bytes) {
  const auto frame = IapCommandFrame::parse(bytes);
  // A frame that does not parse gets no answer and is not counted.
  if (!frame) return;
  ++iapFrameCount_;
  if (cableComesOutAt(frame->command)) {
    pullCable();
    return;
  }
  // iapFrameCount_ is 1 for the first parsed frame since boot, so rejectBootloaderFrame = 3
  // rejects the third. A rejected frame never reaches bootloader_, so its state is unchanged.
  const bool rejectedByFault = settings_.faults.rejectBootloaderFrame == iapFrameCount_;
  const BoardBootloader::Outcome outcome =
      rejectedByFault ? BoardBootloader::Outcome{} : bootloader_.handle(*frame);
  // Erase and program work delay the reply by their configured time on top of the processing time.
  Duration work = Duration::zero();
  if (outcome.work == BoardBootloader::Work::erase) {
    work = settings_.timing.eraseTime;
    if (settings_.faults.upgradeClearsCalibration) application_.calibration().erase();
  }
  if (outcome.work == BoardBootloader::Work::program) work = settings_.timing.chunkWriteTime;
  std::function<void()> afterSent;
  // The application starts only after the reply has arrived, so the host sees the acknowledgement
  // before the reboot.
  if (outcome.startApplication) afterSent = [this] { restart(false); };
  queue(buildIapReply(outcome.accepted ? IapAckStatus::accepted : IapAckStatus::rejected),
        AnswerKind::iapReply, work, std::move(afterSent));
}

// True when this frame opens the upgrade stage at which the cable is set to come out.
bool SimulatedBoard::cableComesOutAt(std::uint8_t iapCommand) {
  // Only a change of command opens a stage. For begin, erase, program, program, verify, the write
  // stage opens at the first program frame only. finishBoot clears lastIapCommand_, so the first
  // frame after boot always opens a stage.
  const bool opensStage = lastIapCommand_ != iapCommand;
  lastIapCommand_ = iapCommand;
  const auto stage = stageOf(iapCommand);
  // A stage of none never matches, so exit and unknown commands never pull the cable.
  return opensStage && stage && settings_.faults.disconnectAtStage == stage;
}

void SimulatedBoard::answer(std::uint8_t command, Bytes payload, std::function<void()> afterSent) {
  queue(encodeStandardFrame(command, payload), AnswerKind::frame, Duration::zero(),
        std::move(afterSent));
}

void SimulatedBoard::queue(Bytes bytes, AnswerKind kind, Duration work,
                           std::function<void()> afterSent) {
  // The board starts on a request once its last byte has arrived, however late the simulation
  // got to it.
  const TimePoint due =
      lastByteAt_ + settings_.timing.processingTime + settings_.faults.answerDelay + work;
  // Answers leave in the order they fall due; equal times keep their arrival order.
  const auto at = std::upper_bound(outbox_.begin(), outbox_.end(), due,
                                   [](TimePoint t, const Outgoing& o) { return t < o.due; });
  // With 2 ms processing, no extra delay and a 50 ms erase, the reply falls due 52 ms after the
  // request's last byte.
  outbox_.insert(at, Outgoing{due, std::move(bytes), kind, std::move(afterSent)});
  // Re-armed for the front each time, since the new answer may fall due before the one the timer
  // was set for.
  outboxTimer_ = scheduler_.startTimerAt(outbox_.front().due, [this] { sendDue(); });
}

void SimulatedBoard::sendDue() {
  while (!outbox_.empty() && outbox_.front().due <= scheduler_.now()) {
    Outgoing next = std::move(outbox_.front());
    outbox_.pop_front();
    const bool sent = applyFaults(next.kind, next.bytes);
    // A dropped answer still runs afterSent at once, so a system action whose acknowledgement is
    // dropped still restarts the board.
    if (!sent) {
      if (next.afterSent) next.afterSent();
    } else {
      // Bytes start on the wire at their due time, not now, so a late scheduler does not push them
      // later.
      transmit(next.due, std::move(next.bytes), std::move(next.afterSent));
    }
    // afterSent may have restarted the board, which empties the outbox.
  }
  if (!outbox_.empty()) {
    // Only answers due in the future are left; the timer waits for the earliest.
    outboxTimer_ = scheduler_.startTimerAt(outbox_.front().due, [this] { sendDue(); });
  }
}

void SimulatedBoard::transmit(TimePoint start, Bytes bytes, std::function<void()> afterSent) {
  std::optional<Bytes> sensorRecord;
  const std::size_t recordFrameLength = kSensorRecordLength + kFrameOverhead;
  // Decoded from the tail because noise bytes may precede the frame. Only sensor answers and
  // reports are recorded.
  if (keepSentSensorRecords_ && bytes.size() >= recordFrameLength) {
    const auto frame = decodeStandardFrame(ByteView(bytes).last(recordFrameLength));
    if (frame.isSuccess() && (frame.frame()->command() == dc::kSensorAnswer ||
                              frame.frame()->command() == dc::kSensorReport)) {
      sensorRecord = frame.frame()->payload();
    }
  }
  // With nothing to do on arrival, the bytes go out without a callback.
  if (!sensorRecord && !afterSent) {
    txLine_.sendFrom(start, bytes);
    return;
  }
  txLine_.sendFrom(start, bytes,
                   [this, sensorRecord = std::move(sensorRecord),
                    afterSent = std::move(afterSent)](bool arrived) {
                     // Bytes dropped by clear() leave no record and run no afterSent.
                     if (!arrived) return;
                     if (sensorRecord) sentSensorRecords_.push_back(*sensorRecord);
                     if (afterSent) afterSent();
                   });
}

bool SimulatedBoard::applyFaults(AnswerKind kind, Bytes& bytes) {
  // Pings are never dropped, corrupted or prefixed, and count towards no fault.
  if (kind == AnswerKind::ping) return true;
  const BoardFaults& faults = settings_.faults;
  ++answerCount_;
  // answerCount_ counts standard frames and bootloader replies together, so a setting of 3 drops
  // the 3rd, 6th and so on of both. frameAnswerCount_ counts only standard frames that were not
  // dropped.
  if (faults.dropEveryNthAnswer > 0 &&
      answerCount_ % static_cast<std::uint64_t>(faults.dropEveryNthAnswer) == 0) {
    return false;
  }
  if (kind == AnswerKind::frame) {
    ++frameAnswerCount_;
    if (faults.corruptCrcEveryNth > 0 &&
        frameAnswerCount_ % static_cast<std::uint64_t>(faults.corruptCrcEveryNth) == 0) {
      bytes[bytes.size() - 3] ^= 0xFF;  // the CRC's low byte
    }
  }
  // Noise goes in front after any CRC change, so the frame stays whole at the end.
  if (faults.noiseBytesBeforeAnswer > 0) {
    Bytes noisy;
    noisy.reserve(bytes.size() + static_cast<std::size_t>(faults.noiseBytesBeforeAnswer));
    for (int i = 0; i < faults.noiseBytesBeforeAnswer; ++i)
      noisy.push_back(noise_.byte());
    noisy.insert(noisy.end(), bytes.begin(), bytes.end());
    bytes = std::move(noisy);
  }
  return true;
}

void SimulatedBoard::restart(bool intoBootloader) {
  // Bytes already on the wire still arrive. The board answers nothing until finishBoot runs after
  // bootTime.
  stopActivity();
  power_ = Power::booting;
  bootTimer_ = scheduler_.startTimer(settings_.timing.bootTime,
                                     [this, intoBootloader] { finishBoot(intoBootloader); });
}

void SimulatedBoard::finishBoot(bool intoBootloader) {
  power_ = Power::running;
  bootedAt_ = scheduler_.now();
  runtimeAtBoot_ = 0;
  // Session state from before the reboot is cleared, so bootloader frame counting and stage
  // detection start fresh. The run mode is then decided anew from the flash.
  bootloader_.resetSession();
  application_.restart();
  iapFrameCount_ = 0;
  lastIapCommand_.reset();
  // The bootloader starts the application only when the flash holds a valid one.
  const auto application = bootloader_.validApplication();
  runMode_ = intoBootloader || !application ? DeviceRunMode::bootloader : DeviceRunMode::normal;
  if (application) applicationVersion_ = application->softwareVersion;
  startStream();
}

// Everything the board was doing stops; bytes already on the wire still arrive.
void SimulatedBoard::stopActivity() {
  outbox_.clear();
  outboxTimer_.cancel();
  bootTimer_.cancel();
  streamTimer_.cancel();
  parser_.reset();
}

void SimulatedBoard::startStream() {
  // Cancelled first, so booting, the bootloader or an interval of zero stops the reports.
  streamTimer_.cancel();
  const Duration interval = settings_.sensor.streamInterval;
  if (power_ != Power::running || runMode_ != DeviceRunMode::normal ||
      interval <= Duration::zero()) {
    return;
  }
  streamTimer_ = scheduler_.startPeriodicTimer(interval, [this] { sendReport(); });
}

void SimulatedBoard::sendReport() {
  // A report that would queue behind one still going out is skipped, as the board's DMA would.
  if (txLine_.busy()) return;
  const TimePoint now = scheduler_.now();
  // Reports go straight to transmit, bypassing the outbox and applyFaults, and read the sensor as
  // of now.
  transmit(now, encodeStandardFrame(dc::kSensorReport, application_.read(now).encode()));
}

// Motion setters pass the current time so the sweep is re-anchored from where the line is now.
void SimulatedBoard::setLinePosition(double positionMm) {
  application_.sensor().setLinePosition(scheduler_.now(), positionMm);
}

void SimulatedBoard::setLineSpeed(double mmPerSecond) {
  application_.sensor().setSpeed(scheduler_.now(), mmPerSecond);
}

void SimulatedBoard::setLineWidth(double widthMm) {
  application_.sensor().setLineWidth(widthMm);
}

void SimulatedBoard::setLinePaused(bool paused) {
  application_.sensor().setPaused(scheduler_.now(), paused);
}

void SimulatedBoard::setOverexposed(bool overexposed) {
  application_.sensor().setOverexposed(overexposed);
}

void SimulatedBoard::setCalibrationLocked(bool locked) {
  application_.setCalibrationLocked(locked);
}

void SimulatedBoard::setStreamInterval(Duration interval) {
  // Takes effect at once when running in normal mode. Otherwise the value is kept for the next
  // startStream.
  settings_.sensor.streamInterval = interval;
  startStream();
}

void connectLineToBoard(SerialLine& line, std::shared_ptr<SimulatedBoard> board) {
  // line is captured by reference and must outlive the receiver, while the shared pointer keeps
  // the board alive. The line sets lastDeliveredArrival before calling the receiver, so every byte
  // of a chunk carries the chunk's last arrival time.
  line.setReceiver([&line, board = std::move(board)](ByteView chunk) {
    for (std::uint8_t byte : chunk)
      board->receiveByte(byte, line.lastDeliveredArrival());
  });
}

}  // namespace vantrel::sim
