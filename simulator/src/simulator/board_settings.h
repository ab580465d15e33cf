#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "features/device_session/device_board_type.h"
#include "shared/async/time.h"

namespace vantrel::sim {

// Who the board says it is.
struct BoardIdentity {
  std::uint8_t hardwareVersion = 0x12;
  // Version of the application firmware flashed at the factory.
  std::uint8_t softwareVersion = 0x21;
  // Reported in the software-version byte while the bootloader runs.
  std::uint8_t bootloaderVersion = 0x10;
  DeviceBoardType boardType = DeviceBoardType::straight;
  // Run time the board reports on first contact (it was powered before the tool arrived).
  std::uint32_t startRuntimeSeconds = 0;
};

// How long things take on the wire and on the board.
struct BoardTiming {
  int baudRate = 115200;
  // Start bit, eight data bits, stop bit.
  int bitsPerByte = 10;
  // From the last byte of a request to the first byte of the answer.
  Duration processingTime = 300us;
  // Silence after a restart before the board answers again.
  Duration bootTime = 500ms;
  Duration eraseTime = 400ms;
  // Programming one chunk of up to 64 bytes.
  Duration chunkWriteTime = 2ms;
  // A frame left incomplete for this long is dropped; zero keeps it forever.
  Duration frameTimeout = 20ms;
  // The USB adapter hands over received bytes in chunks of at most this many bytes.
  std::size_t deliveryChunkSize = 64;
};

// The line under the board and the optics that see it.
struct SensorSettings {
  // Centre of the line relative to the board's centre at start; negative is channel 1's side.
  double linePositionMm = 0.0;
  // The line sweeps back and forth within +-sweepAmplitudeMm; speedMmPerS is its fastest speed.
  double speedMmPerS = 30.0;
  double sweepAmplitudeMm = 45.0;
  double lineWidthMm = 18.0;
  bool paused = false;
  // Optical gain of each channel (LED and photodiode spread).
  std::array<double, 8> gains{1.04, 0.97, 1.01, 0.95, 1.06, 0.99, 0.93, 1.02};
  // Uniform noise of +-noise counts on every analog reading.
  double noise = 2.0;
  std::uint64_t seed = 1;
  // Period of the unsolicited sensor reports; zero sends none.
  Duration streamInterval = Duration::zero();
};

enum class QcEntryState : std::uint8_t { present, empty, corrupt, unavailable };

// The factory test record. Types 1 to 7 are entries[0] to entries[6].
struct QcSettings {
  std::array<QcEntryState, 7> entries{
      QcEntryState::present, QcEntryState::present, QcEntryState::present, QcEntryState::present,
      QcEntryState::present, QcEntryState::present, QcEntryState::present};
  std::array<std::uint16_t, 8> analog{812, 790, 805, 798, 821, 786, 809, 801};
  std::uint8_t overexposureMask = 0x00;
  std::uint32_t voltageMicrovolts = 4'982'000;
  std::int32_t currentMicroamps = 23'450;
  std::uint8_t iicPassed = 1;
  std::uint8_t resultPassed = 1;
  // Year, month, day, hour, minute, second, packed decimal.
  std::array<std::uint8_t, 6> timeCode{0x24, 0x05, 0x17, 0x09, 0x30, 0x12};
};

// Bootloader upgrade stages, named by the first frame of each.
enum class UpgradeStage : std::uint8_t { begin, erase, write, verify, end };

// Misbehaviour to switch on, each on its own.
struct BoardFaults {
  bool ignoreHandshake = false;
  // Every n-th answer (standard answer, error report or bootloader reply) is not sent; 0 = none.
  int dropEveryNthAnswer = 0;
  // Added to the processing time of every answer.
  Duration answerDelay = Duration::zero();
  // Every n-th standard answer goes out with a wrong CRC; 0 = none.
  int corruptCrcEveryNth = 0;
  // Random bytes sent in front of every answer.
  int noiseBytesBeforeAnswer = 0;
  // The n-th bootloader frame since the bootloader started is rejected; 0 = none.
  int rejectBootloaderFrame = 0;
  // The cable comes out once the board has received this many bytes.
  std::optional<std::uint64_t> disconnectAfterBytes;
  // The cable comes out when the first frame of this upgrade stage arrives.
  std::optional<UpgradeStage> disconnectAtStage;
  bool unprogrammedHardware = false;
  bool uncalibrated = false;
  bool startInBootloader = false;
  // The application area holds no valid firmware: the board stays in its bootloader.
  bool noValidApplication = false;
  bool overexposed = false;
  bool calibrationLocked = false;
  // The firmware erase of an upgrade takes the calibration page with it: the board comes back
  // uncalibrated.
  bool upgradeClearsCalibration = false;
};

struct BoardSettings {
  BoardIdentity identity;
  BoardTiming timing;
  SensorSettings sensor;
  QcSettings qc;
  BoardFaults faults;
  // Size of the application area of the flash.
  std::size_t flashSize = 44 * 1024;
};

}  // namespace vantrel::sim
