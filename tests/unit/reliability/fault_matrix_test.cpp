// Every operation of the tool against every fault of the simulated board that touches it, on
// virtual time. Each cell checks that the operation ends within its time limit, in the state and
// with the error text the user is shown; that it leaves no timer and no listener behind; and
// that the board can be used again once the fault is gone. The matrix is printed as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/device_session/device_session_errors.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/qc_info/qc_info_reader.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "support/compatibility_document.h"
#include "support/one_file_picker.h"
#include "support/run_on_virtual_time.h"
#include "support/simulated_board_link.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;
using sim::BoardSettings;
using sim::SimulatedBoard;
using sim::UpgradeStage;

// The board and the application's controllers over it, as the shell wires them.
struct Rig {
  // Member initializers run in declaration order, so scheduler is built before link, and the
  // session reference is bound before the QcInfoReader is made from it. The link's wall clock
  // reads the virtual scheduler. The QC reader's translator returns each key unchanged.
  explicit Rig(BoardSettings settings)
      : link(scheduler, std::move(settings), [this] { return wallClockMs(); }),
        qc(std::make_shared<QcInfoReader>(session,
                                          [](std::string_view key) { return std::string(key); })) {
    // The firmware platform needs no user and no network. The picker always hands over one package
    // written with 0x22 and 300 seeded random bytes, and the fetched compatibility document
    // carries the same 0x22.
    FirmwareUpgradeController::Platform platform;
    platform.filePicker = std::make_shared<OneFilePicker>(FirmwareFileSelection{
        "app.bin", sim::writeFirmwarePackage(0x22, sim::randomBytes(300, 5))});
    // The URL is ignored; every fetch returns the same document at once.
    platform.fetch = [](std::string) -> Task<std::string> {
      co_return R"({"new": "0x22", "compatibility": {"straight": {}, "bow": {}}})";
    };
    platform.compatibilityDocumentUrl = kCompatibilityDocumentUrl;
    // A fixed wall clock keeps the firmware controller independent of real time.
    platform.wallClock = [] { return std::int64_t{1'700'000'000'000}; };
    firmware = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
  }
  // The body runs before any member is destroyed, so both controllers are disposed while the link
  // and session they were given are still alive.
  ~Rig() {
    qc->dispose();
    firmware->dispose();
  }

  // Milliseconds of virtual time, so the link's time stamps move only when the scheduler is
  // advanced.
  std::int64_t wallClockMs() const { return toMilliseconds(scheduler.now()); }
  // Connects and waits for the automatic identification; false when either does not happen.
  bool connectAndIdentify() {
    // runToEnd drives virtual time until connect finishes. Identification is awaited only when the
    // link ended up connected, for at most 3 s of virtual time.
    runToEnd(scheduler, serial->connect());
    return serial->state() == SerialConnectionState::connected &&
           advanceUntil(
               scheduler, [this] { return session->deviceInfoReady(); }, 3s);
  }

  // Declared first because link, and through it every controller, is built on it.
  VirtualScheduler scheduler;
  SimulatedBoardLink link;
  // These are references to the link's own pointers, bound after link is built, so they stay valid
  // for the rig's whole life.
  const std::shared_ptr<SimulatedBoard>& board = link.board;
  const std::shared_ptr<SerialConnectionController>& serial = link.serial;
  const std::shared_ptr<DeviceSessionController>& session = link.session;
  std::shared_ptr<FirmwareUpgradeController> firmware;
  std::shared_ptr<QcInfoReader> qc;
  // Counted up by pollFor's listener and read by the poll operation's outcome; each rig starts
  // from zero.
  int samples = 0;
};

// Gives each state the text it has in the matrix; "?" appears only for a value outside the enum.
std::string name(SerialConnectionState state) {
  switch (state) {
    case SerialConnectionState::disconnected:
      return "disconnected";
    case SerialConnectionState::connecting:
      return "connecting";
    case SerialConnectionState::connected:
      return "connected";
    case SerialConnectionState::failed:
      return "failed";
  }
  return "?";
}

std::string name(FirmwareUpgradeStatus status) {
  switch (status) {
    case FirmwareUpgradeStatus::idle:
      return "idle";
    case FirmwareUpgradeStatus::ready:
      return "ready";
    case FirmwareUpgradeStatus::upgrading:
      return "upgrading";
    case FirmwareUpgradeStatus::success:
      return "success";
    case FirmwareUpgradeStatus::failure:
      return "failure";
  }
  return "?";
}

// With no device info, as after the cable came out, the mode shows as unknown.
std::string runModeOf(const Rig& rig) {
  const auto& info = rig.session->deviceInfo();
  if (!info) return "unknown mode";
  return info->runMode() == DeviceRunMode::normal ? "normal mode" : "bootloader";
}

// No message and an empty message compare the same in the matrix.
std::string textOf(const std::optional<std::string>& text) {
  return text.value_or("");
}

// What the user sees when the operation has ended: the operation's own state and the error text
// its page shows, and the link's state with the link's error text.
struct Outcome {
  std::string state;
  std::string error;
  // Cells that give only state and error take this default, so they expect the link to still be
  // connected.
  std::string link = "connected";
  // Compares all three fields, so a cell fails on any one of them.
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// For example "connected" with no error, or "failed: " followed by the link's error text.
std::string linkOf(const Rig& rig) {
  const std::string error = textOf(rig.serial->errorMessage());
  return name(rig.serial->state()) + (error.empty() ? "" : ": " + error);
}

// A failure the operation raised, as the pages show it; empty when it ended well.
std::string raised(const std::exception_ptr& failure) {
  return failure ? describeRequestFailure(failure).text : "";
}

struct Operation {
  // Matched against the cells' operation column through named().
  std::string name;
  // Longest time the operation may take, from the time limits of its steps.
  Duration bound;
  // The board it needs.
  std::function<void(BoardSettings&)> board = [](BoardSettings&) {};
  // Brings the fault-free board and the controllers to where the operation starts.
  std::function<void(Rig&)> prepare = [](Rig&) {};
  // Starts the operation on a prepared rig; observe or bytesSentBy then drives the returned task.
  std::function<Task<void>(Rig&)> run;
  // Reads the rig once the task has ended or been given up on. The failure is null when the task
  // ended well or never ended.
  std::function<Outcome(Rig&, const std::exception_ptr&)> outcome;
  // The operation connects by itself, so the fault is there from the first byte.
  bool connects = false;
};

// A failing capture throws out of this coroutine, so later captures are not attempted. A curved
// board needs two black halves after white; a straight board needs a single black capture.
Task<void> calibrate(Rig& rig, bool curved) {
  co_await rig.session->captureWhiteCalibration();
  if (curved) {
    co_await rig.session->captureBlackCalibrationFirstHalf();
    co_await rig.session->captureBlackCalibrationSecondHalf();
  } else {
    co_await rig.session->captureBlackCalibration();
  }
}

// The exception is ignored. What counts is what the session recorded: the two captured flags and
// its calibration error message.
Outcome calibrationOutcome(Rig& rig, const std::exception_ptr&) {
  const auto& s = *rig.session;
  std::string state = s.whiteCaptured() ? "white" : "no white";
  state += s.blackCaptured() ? ", black" : ", no black";
  return {state, textOf(s.calibrationErrorMessage())};
}

// Firmware status with the board's mode, for example "failure, bootloader", together with the
// firmware page's error.
Outcome firmwareOutcome(Rig& rig, const std::exception_ptr&) {
  return {name(rig.firmware->status()) + ", " + runModeOf(rig),
          textOf(rig.firmware->errorMessage())};
}

// At a 10 ms interval a fault-free second gives 100 samples. The listener is cancelled before
// returning, so no sample listener is left for the later check.
Task<void> pollFor(Rig& rig, Duration duration) {
  ListenerSubscription listener = rig.session->subscribeSensorSamples(
      [&rig](const DeviceSensorSample&, std::int64_t) { ++rig.samples; });
  rig.session->setSensorPollInterval(10);
  rig.session->startSensorPolling();
  // Polling runs on its own and this only waits, so the operation ends after `duration` whatever
  // the board answers.
  co_await delay(rig.scheduler, duration);
  rig.session->stopSensorPolling();
  listener.cancel();
}

// Board variants an operation may need: default settings, a curved board type, or a board that
// starts in its bootloader.
const auto kStraight = [](BoardSettings&) {};
const auto kCurved = [](BoardSettings& s) { s.identity.boardType = DeviceBoardType::curved; };
const auto kInBootloader = [](BoardSettings& s) { s.faults.startInBootloader = true; };

// Time limits: 10 pings 500 ms apart; a request of the engine takes at most its attempts times
// 800 ms; a calibration capture is a sensor pre-check, one attempt of its command and a read-back;
// a mode switch waits 10 s for the board's acknowledgement and 10 s for it to report the new mode;
// a bootloader request waits 3 s for its reply. 20 ms per operation covers the wire.
constexpr Duration kWire = 20ms;
// 3 attempts of 800 ms each: 2,400 ms.
constexpr Duration kRequest = 3 * 800ms;
// 2,400 + 800 + 2,400 = 5,600 ms: two full requests around the one-attempt capture command.
constexpr Duration kCapture = kRequest + 800ms + kRequest;

// Designated initializers must follow the member order of Operation, and fields left out keep
// their defaults: no board change, no preparation, not connecting. Bounds add up the limits above.
// For example, straight calibration is 2 × 5,600 + 20 = 11,220 ms, and the upgrade is 13 × 3 s +
// 10 s + 20 ms = 49,020 ms.
std::vector<Operation> operations() {
  std::vector<Operation> ops;
  // 10 pings 500 ms apart plus the wire gives 5,020 ms. The outcome leaves state and error empty,
  // so only the link column tells success from failure.
  ops.push_back({.name = "connect",
                 .bound = 10 * 500ms + kWire,
                 .run = [](Rig& r) { return r.serial->connect(); },
                 .outcome = [](Rig&, const std::exception_ptr&) -> Outcome {
                   return {"", ""};
                 },
                 .connects = true});
  // 2,400 + 20 = 2,420 ms. The outcome also shows the mode, so a board with no valid application
  // is seen in bootloader.
  ops.push_back({.name = "identify",
                 .bound = kRequest + kWire,
                 .run = [](Rig& r) { return r.session->queryDeviceInfo(); },
                 .outcome = [](Rig& r, const std::exception_ptr&) -> Outcome {
                   return {r.session->deviceInfoReady() ? "identified, " + runModeOf(r)
                                                        : "not identified",
                           textOf(r.session->errorMessage())};
                 }});
  // The bound is exactly 1 s with no wire allowance, since pollFor waits a fixed time rather than
  // for answers.
  ops.push_back(
      {.name = "poll 10 ms for 1 s",
       .bound = 1s,
       .run = [](Rig& r) { return pollFor(r, 1s); },
       .outcome = [](Rig& r, const std::exception_ptr&) -> Outcome {
         return {std::to_string(r.samples) + " samples", textOf(r.session->errorMessage())};
       }});
  // Two captures, white then black, on the default straight board.
  ops.push_back({.name = "calibrate straight",
                 .bound = 2 * kCapture + kWire,
                 .board = kStraight,
                 .run = [](Rig& r) { return calibrate(r, false); },
                 .outcome = calibrationOutcome});
  // Three captures on a curved board: 3 × 5,600 + 20 = 16,820 ms.
  ops.push_back({.name = "calibrate curved",
                 .bound = 3 * kCapture + kWire,
                 .board = kCurved,
                 .run = [](Rig& r) { return calibrate(r, true); },
                 .outcome = calibrationOutcome});
  // Prepare runs a straight calibration on the fault-free board, so only the save itself meets the
  // fault. The bound is 800 + 2,400 + 20 = 3,220 ms.
  ops.push_back(
      {.name = "save calibration",
       .bound = 800ms + kRequest + kWire,
       .prepare = [](Rig& r) { runToEnd(r.scheduler, calibrate(r, false)); },
       .run = [](Rig& r) { return r.session->saveCalibrationData(); },
       .outcome = [](Rig& r, const std::exception_ptr& failure) -> Outcome {
         return {failure ? "not saved" : "saved", textOf(r.session->calibrationErrorMessage())};
       }});
  // 800 + 20 = 820 ms. The error column here is the text of the operation's own exception.
  ops.push_back({.name = "restart",
                 .bound = 800ms + kWire,
                 .run = [](Rig& r) { return r.session->restartDevice(); },
                 .outcome = [](Rig&, const std::exception_ptr& failure) -> Outcome {
                   return {failure ? "not restarted" : "restart requested", raised(failure)};
                 }});
  // 10 s for the acknowledgement, 10 s for the new mode and the wire: 20,020 ms.
  ops.push_back({.name = "enter bootloader",
                 .bound = 10s + 10s + kWire,
                 .run = [](Rig& r) { return r.firmware->enterBootloaderMode(); },
                 .outcome = firmwareOutcome});
  // Same bound, on a board that starts in bootloader.
  ops.push_back({.name = "exit bootloader",
                 .bound = 10s + 10s + kWire,
                 .board = kInBootloader,
                 .run = [](Rig& r) { return r.firmware->exitBootloaderMode(); },
                 .outcome = firmwareOutcome});
  // Opening block, erase, 5 chunks written and 5 verified, end: 13 replies; then the check that
  // the board runs the new version.
  ops.push_back({.name = "upgrade",
                 .bound = 13 * 3s + 10s + kWire,
                 .board = kInBootloader,
                 .prepare = [](Rig& r) { runToEnd(r.scheduler, r.firmware->selectFirmware()); },
                 .run = [](Rig& r) { return r.firmware->startUpgrade(/*force=*/true); },
                 .outcome = firmwareOutcome});
  // One full request for each of 7 entries: 7 × 2,400 + 20 = 16,820 ms. The state counts the
  // entries read before any failure.
  ops.push_back({.name = "QC read",
                 .bound = 7 * kRequest + kWire,
                 .run = [](Rig& r) { return r.qc->refresh(); },
                 .outcome = [](Rig& r, const std::exception_ptr&) -> Outcome {
                   return {std::to_string(r.qc->entries().size()) + " of 7 entries",
                           textOf(r.qc->errorMessage())};
                 }});
  // Only the wire time is allowed, since the send waits for no answer; a silent board therefore
  // still gives "sent".
  ops.push_back({.name = "console send",
                 .bound = kWire,
                 .run =
                     [](Rig& r) {
                       return r.session->sendSerialAssistantHexBytes({0x01, 0x02});
                     },
                 .outcome = [](Rig&, const std::exception_ptr& failure) -> Outcome {
                   return {failure ? "not sent" : "sent", raised(failure)};
                 }});
  return ops;
}

struct Fault {
  // Matched against the cells' fault column.
  std::string name;
  // Set before the board is made: what a board is, not what happens to it.
  std::function<void(BoardSettings&)> build = [](BoardSettings&) {};
  // Switched on just before the operation; `opBytes` is what the operation sends when all goes
  // well.
  std::function<void(SimulatedBoard&, std::uint64_t opBytes)> apply = [](SimulatedBoard&,
                                                                         std::uint64_t) {};
};

// The cable comes out when the board has received `part` of what the operation sends: its first
// byte, half of it, its last byte.
Fault unplugAt(std::string name, double part) {
  // n = max(1, opBytes × part), rounded down. For a 10-byte operation, parts 0, 0.5 and 1.0 cut
  // after its bytes 1, 5 and 10. The floor of 1 keeps part 0 at the first byte. The count starts
  // from what the board has already received, so connecting and preparing are not counted.
  return {.name = std::move(name), .apply = [part](SimulatedBoard& b, std::uint64_t opBytes) {
            const auto n = std::max<std::uint64_t>(
                1, static_cast<std::uint64_t>(static_cast<double>(opBytes) * part));
            b.faults().disconnectAfterBytes = b.bytesReceived() + n;
          }};
}

// Cuts at an upgrade stage instead of a byte count, so opBytes goes unused.
Fault unplugAtStage(std::string name, UpgradeStage stage) {
  return {.name = std::move(name), .apply = [stage](SimulatedBoard& b, std::uint64_t) {
            b.faults().disconnectAtStage = stage;
          }};
}

// Order does not matter, since cells find faults by name.
std::vector<Fault> faults() {
  std::vector<Fault> all;
  // No build and no apply: the fault-free baseline.
  all.push_back({.name = "none"});
  // Drops every answer and ignores the handshake.
  all.push_back({.name = "silent", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().ignoreHandshake = true;
                   b.faults().dropEveryNthAnswer = 1;
                 }});
  // Every second answer is lost, so only requests with more than one attempt can get through.
  all.push_back({.name = "drop every 2nd", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().dropEveryNthAnswer = 2;
                 }});
  // Every answer comes 1 s late, which is later than one 800 ms attempt.
  all.push_back({.name = "late 1 s",
                 .apply = [](SimulatedBoard& b, std::uint64_t) { b.faults().answerDelay = 1s; }});
  // Every second answer carries a wrong CRC.
  all.push_back({.name = "bad CRC every 2nd", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().corruptCrcEveryNth = 2;
                 }});
  // Seven noise bytes come before each answer.
  all.push_back({.name = "noise 7 bytes", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().noiseBytesBeforeAnswer = 7;
                 }});
  // Parts 0, 0.5 and 1.0 of the operation's bytes, as traced in unplugAt.
  all.push_back(unplugAt("unplug at 1st byte", 0.0));
  all.push_back(unplugAt("unplug half-way", 0.5));
  all.push_back(unplugAt("unplug at last byte", 1.0));
  // One fault per upgrade stage, used only in the upgrade row.
  all.push_back(unplugAtStage("unplug at begin", UpgradeStage::begin));
  all.push_back(unplugAtStage("unplug at erase", UpgradeStage::erase));
  all.push_back(unplugAtStage("unplug at write", UpgradeStage::write));
  all.push_back(unplugAtStage("unplug at verify", UpgradeStage::verify));
  all.push_back(unplugAtStage("unplug at end", UpgradeStage::end));
  // The board refuses its third bootloader frame; the next fault makes it refuse its first.
  all.push_back({.name = "reject 3rd IAP frame", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().rejectBootloaderFrame = 3;
                 }});
  all.push_back({.name = "reject 1st IAP frame", .apply = [](SimulatedBoard& b, std::uint64_t) {
                   b.faults().rejectBootloaderFrame = 1;
                 }});
  // These are set as board state, not in faults(), so observe clears them through their own
  // setters before reconnecting.
  all.push_back({.name = "calibration locked",
                 .apply = [](SimulatedBoard& b, std::uint64_t) { b.setCalibrationLocked(true); }});
  all.push_back({.name = "overexposed",
                 .apply = [](SimulatedBoard& b, std::uint64_t) { b.setOverexposed(true); }});
  // A build fault: set before the board is made and kept on through recovery as part of what the
  // board is.
  all.push_back({.name = "no valid application",
                 .build = [](BoardSettings& s) { s.faults.noValidApplication = true; }});
  return all;
}

// One expected outcome for an operation under a fault, both named as in operations() and faults().
struct Cell {
  std::string operation;
  std::string fault;
  Outcome expected;
};

// The fallback text of the device response timeout, used for requests that run out of time.
const std::string kTimeout = kDeviceResponseTimeout.fallback;
// A write to an adapter that has gone away.
const std::string kPortGone = "OS Error: Input/output error, errno = 5";
const std::string kConnected = "connected";
// The link's state and text after the cable came out during an operation.
const std::string kUnplugged = "disconnected: 串口连接已关闭";

// The matrix: every fault that touches an operation, and what the user then sees.
const std::vector<Cell> kCells = {
    {"connect", "none", {"", ""}},
    {"connect", "silent", {"", "", "failed: 设备无响应"}},
    {"connect", "drop every 2nd", {"", ""}},
    {"connect", "late 1 s", {"", ""}},
    {"connect", "bad CRC every 2nd", {"", ""}},
    {"connect", "noise 7 bytes", {"", ""}},
    // The connection identifies the board at once: half-way and the last byte are in that query.
    {"connect", "unplug at 1st byte", {"", "", "failed: " + kPortGone}},
    {"connect", "unplug half-way", {"", "", kUnplugged}},
    {"connect", "unplug at last byte", {"", "", kUnplugged}},
    {"connect", "no valid application", {"", ""}},

    {"identify", "none", {"identified, normal mode", ""}},
    // The identity read before stays shown.
    {"identify", "silent", {"identified, normal mode", kTimeout}},
    {"identify", "drop every 2nd", {"identified, normal mode", ""}},
    {"identify", "late 1 s", {"identified, normal mode", ""}},
    {"identify", "bad CRC every 2nd", {"identified, normal mode", ""}},
    {"identify", "noise 7 bytes", {"identified, normal mode", ""}},
    {"identify", "unplug at 1st byte", {"not identified", "", kUnplugged}},
    {"identify", "unplug half-way", {"not identified", "", kUnplugged}},
    {"identify", "unplug at last byte", {"not identified", "", kUnplugged}},
    {"identify", "no valid application", {"identified, bootloader", ""}},

    // Polls do not wait for answers: lost answers are lost samples, never an error.
    {"poll 10 ms for 1 s", "none", {"100 samples", ""}},
    {"poll 10 ms for 1 s", "silent", {"0 samples", ""}},
    {"poll 10 ms for 1 s", "drop every 2nd", {"50 samples", ""}},
    {"poll 10 ms for 1 s", "late 1 s", {"0 samples", ""}},
    {"poll 10 ms for 1 s", "bad CRC every 2nd", {"50 samples", ""}},
    // A noise byte 0xAA with a large length holds back the last answers until more bytes come.
    {"poll 10 ms for 1 s", "noise 7 bytes", {"97 samples", ""}},
    {"poll 10 ms for 1 s", "unplug at 1st byte", {"0 samples", "", kUnplugged}},
    {"poll 10 ms for 1 s", "unplug half-way", {"49 samples", "", kUnplugged}},
    {"poll 10 ms for 1 s", "unplug at last byte", {"99 samples", "", kUnplugged}},
    {"poll 10 ms for 1 s", "no valid application", {"0 samples", "cmd=1 code=3"}},

    {"calibrate straight", "none", {"white, black", ""}},
    {"calibrate straight", "silent", {"no white, no black", kTimeout}},
    // The capture command itself has one attempt only.
    {"calibrate straight", "drop every 2nd", {"no white, no black", kTimeout}},
    {"calibrate straight", "late 1 s", {"no white, no black", kTimeout}},
    {"calibrate straight", "bad CRC every 2nd", {"no white, no black", kTimeout}},
    {"calibrate straight", "noise 7 bytes", {"white, black", ""}},
    {"calibrate straight", "unplug at 1st byte", {"no white, no black", "", kUnplugged}},
    {"calibrate straight", "unplug half-way", {"no white, no black", "", kUnplugged}},
    {"calibrate straight", "unplug at last byte", {"no white, no black", "", kUnplugged}},
    {"calibrate straight", "calibration locked", {"no white, no black", "calibration-locked"}},
    {"calibrate straight", "overexposed", {"no white, no black", "calibration-overexposed"}},
    {"calibrate straight", "no valid application", {"no white, no black", "cmd=1 code=3"}},

    {"calibrate curved", "none", {"white, black", ""}},
    {"calibrate curved", "silent", {"no white, no black", kTimeout}},
    {"calibrate curved", "drop every 2nd", {"no white, no black", kTimeout}},
    {"calibrate curved", "late 1 s", {"no white, no black", kTimeout}},
    {"calibrate curved", "bad CRC every 2nd", {"no white, no black", kTimeout}},
    {"calibrate curved", "noise 7 bytes", {"white, black", ""}},
    {"calibrate curved", "unplug at 1st byte", {"no white, no black", "", kUnplugged}},
    {"calibrate curved", "unplug half-way", {"no white, no black", "", kUnplugged}},
    {"calibrate curved", "unplug at last byte", {"no white, no black", "", kUnplugged}},
    {"calibrate curved", "calibration locked", {"no white, no black", "calibration-locked"}},
    {"calibrate curved", "overexposed", {"no white, no black", "calibration-overexposed"}},
    {"calibrate curved", "no valid application", {"no white, no black", "cmd=1 code=3"}},

    {"save calibration", "none", {"saved", ""}},
    {"save calibration", "silent", {"not saved", kTimeout}},
    {"save calibration", "drop every 2nd", {"not saved", kTimeout}},
    {"save calibration", "late 1 s", {"not saved", kTimeout}},
    {"save calibration", "bad CRC every 2nd", {"not saved", kTimeout}},
    {"save calibration", "noise 7 bytes", {"saved", ""}},
    {"save calibration", "unplug at 1st byte", {"not saved", "", kUnplugged}},
    {"save calibration", "unplug half-way", {"not saved", "", kUnplugged}},
    {"save calibration", "unplug at last byte", {"not saved", "", kUnplugged}},
    // The board's own refusal, reported as it comes.
    {"save calibration", "calibration locked", {"not saved", "cmd=8 code=4"}},

    {"restart", "none", {"restart requested", ""}},
    {"restart", "silent", {"not restarted", kTimeout}},
    {"restart", "drop every 2nd", {"not restarted", kTimeout}},
    {"restart", "late 1 s", {"not restarted", kTimeout}},
    {"restart", "bad CRC every 2nd", {"not restarted", kTimeout}},
    {"restart", "noise 7 bytes", {"restart requested", ""}},
    {"restart", "unplug at 1st byte", {"not restarted", kPortGone, kUnplugged}},
    {"restart", "unplug half-way", {"not restarted", kPortGone, kUnplugged}},
    // Once the restart is acknowledged the session asks the board who it is until it is back;
    // the operation's last byte is in that question.
    {"restart", "unplug at last byte", {"restart requested", "", kUnplugged}},
    {"restart", "no valid application", {"restart requested", ""}},

    {"enter bootloader", "none", {"idle, bootloader", ""}},
    {"enter bootloader", "silent", {"failure, normal mode", kTimeout}},
    {"enter bootloader", "drop every 2nd", {"failure, normal mode", kTimeout}},
    {"enter bootloader", "late 1 s", {"failure, normal mode", kTimeout}},
    {"enter bootloader", "bad CRC every 2nd", {"failure, normal mode", kTimeout}},
    {"enter bootloader", "noise 7 bytes", {"idle, bootloader", ""}},
    {"enter bootloader", "unplug at 1st byte", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"enter bootloader",
     "unplug half-way",
     {"failure, unknown mode", "升级失败：设备连接已断开", kUnplugged}},
    {"enter bootloader",
     "unplug at last byte",
     {"failure, unknown mode", "升级失败：设备连接已断开", kUnplugged}},
    {"enter bootloader",
     "no valid application",
     {"failure, bootloader", "仅正常模式可进入升级模式"}},

    {"exit bootloader", "none", {"idle, normal mode", ""}},
    {"exit bootloader", "silent", {"failure, bootloader", kTimeout}},
    {"exit bootloader", "drop every 2nd", {"failure, bootloader", kTimeout}},
    {"exit bootloader", "late 1 s", {"idle, normal mode", ""}},
    {"exit bootloader", "bad CRC every 2nd", {"idle, normal mode", ""}},
    {"exit bootloader", "noise 7 bytes", {"idle, normal mode", ""}},
    {"exit bootloader", "unplug at 1st byte", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"exit bootloader",
     "unplug half-way",
     {"failure, unknown mode", "升级失败：设备连接已断开", kUnplugged}},
    {"exit bootloader",
     "unplug at last byte",
     {"failure, unknown mode", "升级失败：设备连接已断开", kUnplugged}},
    {"exit bootloader",
     "reject 1st IAP frame",
     {"failure, bootloader", "无法退出升级模式，请重新升级固件"}},
    {"exit bootloader",
     "no valid application",
     {"failure, bootloader", "无法退出升级模式，请重新升级固件"}},

    {"upgrade", "none", {"success, normal mode", ""}},
    {"upgrade", "silent", {"failure, bootloader", kTimeout}},
    {"upgrade", "drop every 2nd", {"failure, bootloader", kTimeout}},
    {"upgrade", "late 1 s", {"success, normal mode", ""}},
    {"upgrade", "bad CRC every 2nd", {"success, normal mode", ""}},
    {"upgrade", "noise 7 bytes", {"success, normal mode", ""}},
    {"upgrade", "unplug at 1st byte", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "unplug half-way", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade",
     "unplug at last byte",
     {"failure, unknown mode", "升级失败：设备连接已断开", kUnplugged}},
    {"upgrade", "unplug at begin", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "unplug at erase", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "unplug at write", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "unplug at verify", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "unplug at end", {"failure, unknown mode", kPortGone, kUnplugged}},
    {"upgrade", "reject 1st IAP frame", {"failure, bootloader", "设备拒绝固件升级请求"}},
    {"upgrade", "reject 3rd IAP frame", {"failure, bootloader", "设备拒绝固件升级请求"}},
    // The upgrade is what brings such a board back.
    {"upgrade", "no valid application", {"success, normal mode", ""}},

    {"QC read", "none", {"7 of 7 entries", ""}},
    {"QC read", "silent", {"0 of 7 entries", kTimeout}},
    {"QC read", "drop every 2nd", {"7 of 7 entries", ""}},
    // Answers are matched by command: the first entry's second, late answer completes the
    // request for the second entry, whose check then refuses it.
    {"QC read", "late 1 s", {"1 of 7 entries", "Invalid QC response"}},
    {"QC read", "bad CRC every 2nd", {"7 of 7 entries", ""}},
    {"QC read", "noise 7 bytes", {"7 of 7 entries", ""}},
    {"QC read", "unplug at 1st byte", {"0 of 7 entries", kPortGone, kUnplugged}},
    {"QC read", "unplug half-way", {"3 of 7 entries", kPortGone, kUnplugged}},
    {"QC read", "unplug at last byte", {"6 of 7 entries", kPortGone, kUnplugged}},
    {"QC read", "no valid application", {"0 of 7 entries", "cmd=90 code=3"}},

    {"console send", "none", {"sent", ""}},
    {"console send", "silent", {"sent", ""}},
    {"console send", "unplug at 1st byte", {"not sent", kPortGone, kUnplugged}},
    {"console send", "unplug half-way", {"not sent", kPortGone, kUnplugged}},
    {"console send", "unplug at last byte", {"not sent", kPortGone, kUnplugged}},
};

struct Observation {
  Outcome outcome;
  // Virtual time from the start to the end, or to giving up when the task never ended.
  Duration took{};
  bool ended = false;
  // Timers still pending after the board has had up to 3 s to finish.
  std::size_t timersLeft = 0;
  // True when anything of the operation is still registered: an extra byte listener, a pending
  // request, a sample listener, polling, a busy firmware controller or a QC read still loading.
  bool listenersLeft = false;
  // Whether the board reconnects and identifies once every fault is cleared.
  bool usableAgain = false;
};

// Runs `op` once on a fault-free board and returns how many bytes it sends.
std::uint64_t bytesSentBy(const Operation& op) {
  // Built like observe's rig, but with no fault.
  BoardSettings settings;
  op.board(settings);
  Rig rig(settings);
  // Operations that connect on their own start from an unconnected rig. The others are connected,
  // identified and prepared before the byte count is read, so only the operation's own bytes are
  // counted.
  if (!op.connects) {
    EXPECT_TRUE(rig.connectAndIdentify());
    op.prepare(rig);
  }
  const std::uint64_t before = rig.board->bytesReceived();
  // Bounded by the operation's own time limit.
  runToEnd(rig.scheduler, op.run(rig), op.bound);
  return rig.board->bytesReceived() - before;
}

Observation observe(const Operation& op, const Fault& fault, std::uint64_t opBytes) {
  // The fault's build runs after the operation's board change, so it can add to it or override it.
  BoardSettings settings;
  op.board(settings);
  fault.build(settings);
  Rig rig(settings);
  Observation seen;
  if (!op.connects) {
    EXPECT_TRUE(rig.connectAndIdentify());
    op.prepare(rig);
  }
  // Switched on after connecting and preparing, so those steps run fault-free and unplugAt counts
  // bytes only from here.
  fault.apply(*rig.board, opBytes);

  Task<void> task = op.run(rig);
  // The start time is read before the task starts, so took includes the task's first step.
  const TimePoint start = rig.scheduler.now();
  task.start();
  // Waits up to 10 s past the bound, so an overrun is measured and reported rather than cut off at
  // the bound.
  seen.ended = advanceUntil(
      rig.scheduler, [&] { return task.isReady(); }, op.bound + 10s);
  seen.took = rig.scheduler.now() - start;
  std::exception_ptr failure;
  // result() rethrows the operation's exception. A task that never ended leaves failure null.
  if (seen.ended) {
    try {
      task.result();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  seen.outcome = op.outcome(rig, failure);
  // Overwrites whatever link value op.outcome returned.
  seen.outcome.link = linkOf(rig);

  // The board finishes what it was doing (a late answer, a restart) with the fault still on;
  // after that nothing of the operation may be left waiting.
  advanceUntil(
      rig.scheduler, [&] { return rig.scheduler.activeTimerCount() == 0; }, 3s);
  // After up to 3 s for timers to drain, any timer still pending counts as left behind.
  seen.timersLeft = rig.scheduler.activeTimerCount();
  // Only the session's own frame decoder stays registered for the link's bytes.
  seen.listenersLeft = rig.serial->bytesListenerCount() != 1 || rig.session->hasPendingRequest() ||
                       rig.session->sensorSampleListenerCount() != 0 || rig.session->isPolling() ||
                       rig.firmware->isBusy() || rig.qc->loading();

  // Every fault is cleared except noValidApplication, which stays as the board was built. The two
  // states set outside BoardFaults are cleared separately below.
  sim::BoardFaults cleared;
  cleared.noValidApplication = settings.faults.noValidApplication;
  rig.board->faults() = cleared;
  rig.board->setCalibrationLocked(false);
  rig.board->setOverexposed(false);
  // Disconnects fully first, so the recovery check is a fresh connect and identification.
  runToEnd(rig.scheduler, rig.serial->disconnect());
  seen.usableAgain = rig.connectAndIdentify();
  return seen;
}

// Finds a row or column by name. A misspelled name in kCells throws instead of silently matching
// nothing.
template <typename T>
const T& named(const std::vector<T>& all, const std::string& wanted) {
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const T& item) { return item.name == wanted; });
  if (found == all.end()) throw std::invalid_argument("no such row or column: " + wanted);
  return *found;
}

// Measures every operation's byte count first, then runs each cell on its own fresh rig through
// observe, so no two cells share board or controller state.
TEST(FaultMatrix, EveryOperationEndsInTimeAndRecoversFromEveryFault) {
  const auto ops = operations();
  const auto allFaults = faults();
  // Keyed by operation name; unplugAt uses these counts to place its cut.
  std::map<std::string, std::uint64_t> opBytes;
  for (const Operation& op : ops)
    opBytes[op.name] = bytesSentBy(op);

  // Column widths of 20, 22, 9 and 6 keep the printed table aligned.
  std::ostringstream table;
  table << std::left << "\n"
        << std::setw(20) << "operation" << std::setw(22) << "fault" << std::setw(9) << "ms"
        << std::setw(6) << "check"
        << "outcome | error | link\n";
  for (const Cell& cell : kCells) {
    // Marks every failure with the cell it came from.
    SCOPED_TRACE(cell.operation + " / " + cell.fault);
    const Operation& op = named(ops, cell.operation);
    const Observation seen = observe(op, named(allFaults, cell.fault), opBytes[op.name]);
    // The same checks as the expectations below, folded into the table's ok/FAIL column.
    const bool passed = seen.ended && seen.took <= op.bound && seen.outcome == cell.expected &&
                        seen.timersLeft == 0 && !seen.listenersLeft && seen.usableAgain;
    EXPECT_TRUE(seen.ended) << "did not end";
    EXPECT_LE(seen.took, op.bound);
    EXPECT_EQ(seen.outcome.state, cell.expected.state);
    EXPECT_EQ(seen.outcome.error, cell.expected.error);
    EXPECT_EQ(seen.outcome.link, cell.expected.link);
    EXPECT_EQ(seen.timersLeft, 0u) << "timers left behind";
    EXPECT_FALSE(seen.listenersLeft) << "a listener, request or poll left behind";
    EXPECT_TRUE(seen.usableAgain) << "no reconnection and identification afterwards";
    table << std::setw(20) << cell.operation << std::setw(22) << cell.fault << std::setw(9)
          << toMilliseconds(seen.took) << std::setw(6) << (passed ? "ok" : "FAIL")
          << seen.outcome.state << " | " << seen.outcome.error << " | " << seen.outcome.link
          << "\n";
  }
  // Printed after every cell has run, failing ones included, since EXPECT does not stop the loop.
  std::cout << table.str();
}

}  // namespace
}  // namespace vantrel::testing
