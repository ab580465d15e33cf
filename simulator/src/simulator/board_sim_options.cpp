/*
 * Turns the program's arguments into BoardSimOptions by way of one table of option definitions.
 * Each row pairs a name, a value placeholder, a help line and a lambda that parses the value and
 * stores it in the options. parseBoardSimOptions looks each argument up in that table, takes its
 * value from after '=' or from the next argument, and hands both to the row's lambda.
 * boardSimUsage walks the same table in order, so a new row both enables an option and lists it in
 * the help text. The small value parsers raise ArgumentError, naming the option and the rejected
 * text.
 */
#include "simulator/board_sim_options.h"

#include <array>
#include <functional>
#include <limits>
#include <string_view>

#include "shared/errors.h"
#include "simulator/option_values.h"

namespace vantrel::sim {

namespace {

using Apply =
    std::function<void(BoardSimOptions&, std::string_view option, std::string_view value)>;

// One row of the table; whether valueName is empty decides whether the parser expects a value.
struct OptionDefinition {
  std::string_view name;
  // Empty for a switch without a value.
  std::string_view valueName;
  std::string_view help;
  // Receives the options being filled, the option name without any "=value" (used in error
  // messages), and the value text, which is empty for a switch.
  Apply apply;
};

// Largest values handed to parseUnsigned; each matches the range of the field the result is cast
// into, so the static_casts below keep the parsed number.
constexpr std::uint64_t kByteMax = 0xFF;
constexpr std::uint64_t kIntMax = std::numeric_limits<int>::max();

// Accepts up to 0xFF, written in decimal or hexadecimal as the usage text allows.
std::uint8_t byteValue(std::string_view option, std::string_view value) {
  return static_cast<std::uint8_t>(parseUnsigned(option, value, kByteMax));
}

int countValue(std::string_view option, std::string_view value) {
  return static_cast<int>(parseUnsigned(option, value, kIntMax));
}

// Exact, case-sensitive match; any other text is reported back in the error.
DeviceBoardType boardTypeValue(std::string_view option, std::string_view value) {
  if (value == "straight") return DeviceBoardType::straight;
  if (value == "curved") return DeviceBoardType::curved;
  throw ArgumentError(std::string(option), "must be straight or curved", std::string(value));
}

// Linear search of the five stage names; the error lists all of them.
UpgradeStage stageValue(std::string_view option, std::string_view value) {
  constexpr std::array<std::pair<std::string_view, UpgradeStage>, 5> kStages{{
      {"begin", UpgradeStage::begin},
      {"erase", UpgradeStage::erase},
      {"write", UpgradeStage::write},
      {"verify", UpgradeStage::verify},
      {"end", UpgradeStage::end},
  }};
  for (const auto& [text, stage] : kStages) {
    if (text == value) return stage;
  }
  throw ArgumentError(std::string(option), "must be begin, erase, write, verify or end",
                      std::string(value));
}

// "3=corrupt": entry type 1 to 7 and its state.
void applyQcEntry(QcSettings& qc, std::string_view option, std::string_view value) {
  constexpr std::array<std::pair<std::string_view, QcEntryState>, 4> kStates{{
      {"present", QcEntryState::present},
      {"empty", QcEntryState::empty},
      {"corrupt", QcEntryState::corrupt},
      {"unavailable", QcEntryState::unavailable},
  }};
  // Splits at the first '='; with no '=' the type stays 0, which fails the type >= 1 test and
  // reaches the error. For example, "3=corrupt" gives type 3 and sets entries[2]; "0=empty" also
  // ends in the error.
  const auto equals = value.find('=');
  const std::uint64_t type =
      equals == std::string_view::npos ? 0 : parseUnsigned(option, value.substr(0, equals), 7);
  if (type >= 1) {
    for (const auto& [text, state] : kStates) {
      // Everything after the first '=' must equal a state name exactly, so "3=corrupt=x" matches
      // nothing.
      if (text == value.substr(equals + 1)) {
        qc.entries[type - 1] = state;
        return;
      }
    }
  }
  throw ArgumentError(
      std::string(option),
      "must be TYPE=STATE, TYPE 1 to 7, STATE present, empty, corrupt or unavailable",
      std::string(value));
}

// Reads comma-separated pieces into the array, parsing each with parseNumber and dropping the
// consumed text and its comma. The loop stops at the last piece or once eight values are stored.
// Fewer than eight pieces leaves count short, and the check throws.
std::array<double, 8> gainsValue(std::string_view option, std::string_view value) {
  std::array<double, 8> gains{};
  std::size_t count = 0;
  while (count < gains.size()) {
    const auto comma = value.find(',');
    gains[count++] = parseNumber(option, value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  if (count != gains.size() || value.find(',') != std::string_view::npos) {
    throw ArgumentError(std::string(option), "must be eight comma-separated numbers",
                        std::string(value));
  }
  return gains;
}

// Builders for the table's lambdas that keep each row on one line. VALUE gives its body o, n and
// v, and SWITCH gives it only o. Both are undefined again right after the table.
#define VALUE(body)                                                            \
  []([[maybe_unused]] BoardSimOptions& o, [[maybe_unused]] std::string_view n, \
     std::string_view v) { body; }
#define SWITCH(body) [](BoardSimOptions& o, std::string_view, std::string_view) { body; }

// A function-local static built on first use, so parsing and the usage text read the same rows.
// The string_views in the rows point at literals that live for the whole program.
const std::vector<OptionDefinition>& optionDefinitions() {
  static const std::vector<OptionDefinition> definitions{
      // Where to serve the board.
      {"--stdio", "", "serve the board on standard input and output",
       SWITCH(o.endpoint = BoardSimOptions::Endpoint::stdio)},
      {"--fd", "N", "serve the board on the open file descriptor N",
       VALUE(o.endpoint = BoardSimOptions::Endpoint::fd; o.fd = countValue(n, v))},
      {"--device", "PATH", "open PATH and serve the board on it",
       VALUE(o.endpoint = BoardSimOptions::Endpoint::device; o.device = std::string(v))},
      {"--link", "PATH", "make PATH a symbolic link to the new pseudo-terminal",
       VALUE(o.link = std::string(v))},
      // Identity.
      {"--hardware-version", "BYTE", "hardware version byte (0x12 is 1.2)",
       VALUE(o.settings.identity.hardwareVersion = byteValue(n, v))},
      {"--software-version", "BYTE", "version of the factory application",
       VALUE(o.settings.identity.softwareVersion = byteValue(n, v))},
      {"--bootloader-version", "BYTE", "software-version byte reported by the bootloader",
       VALUE(o.settings.identity.bootloaderVersion = byteValue(n, v))},
      {"--board-type", "straight|curved", "board type",
       VALUE(o.settings.identity.boardType = boardTypeValue(n, v))},
      {"--start-runtime", "SECONDS", "run time reported at first contact",
       VALUE(o.settings.identity.startRuntimeSeconds =
                 static_cast<std::uint32_t>(parseUnsigned(n, v, 0xFFFFFFFF)))},
      {"--flash-size", "BYTES", "size of the application area",
       VALUE(o.settings.flashSize = parseUnsigned(n, v, 16 * 1024 * 1024))},
      // Timing.
      {"--baud", "RATE", "line speed in baud",
       VALUE(o.settings.timing.baudRate = static_cast<int>(parseUnsigned(n, v, 4'000'000)))},
      {"--bits-per-byte", "N", "bits on the wire per byte",
       VALUE(o.settings.timing.bitsPerByte = static_cast<int>(parseUnsigned(n, v, 16)))},
      {"--processing-time", "DURATION", "from a request's last byte to the answer",
       VALUE(o.settings.timing.processingTime = parseDuration(n, v))},
      {"--boot-time", "DURATION", "silence after a restart",
       VALUE(o.settings.timing.bootTime = parseDuration(n, v))},
      {"--erase-time", "DURATION", "erasing the application area",
       VALUE(o.settings.timing.eraseTime = parseDuration(n, v))},
      {"--chunk-write-time", "DURATION", "programming one chunk",
       VALUE(o.settings.timing.chunkWriteTime = parseDuration(n, v))},
      {"--frame-timeout", "DURATION", "silence that drops a partial frame (0: never)",
       VALUE(o.settings.timing.frameTimeout = parseDuration(n, v))},
      {"--chunk-size", "BYTES", "largest chunk the adapter hands over",
       VALUE(o.settings.timing.deliveryChunkSize = parseUnsigned(n, v, 4096))},
      // The line and the optics.
      {"--line-position", "MM", "line centre at start (negative: channel 1's side)",
       VALUE(o.settings.sensor.linePositionMm = parseNumber(n, v))},
      {"--line-speed", "MM/S", "fastest speed of the line's sweep (0: still)",
       VALUE(o.settings.sensor.speedMmPerS = parseNumber(n, v))},
      {"--sweep-amplitude", "MM", "how far the line sweeps to each side",
       VALUE(o.settings.sensor.sweepAmplitudeMm = parseNumber(n, v))},
      {"--line-width", "MM", "width of the line",
       VALUE(o.settings.sensor.lineWidthMm = parseNumber(n, v))},
      {"--paused", "", "the line starts still", SWITCH(o.settings.sensor.paused = true)},
      {"--gains", "G1,...,G8", "optical gain of each channel",
       VALUE(o.settings.sensor.gains = gainsValue(n, v))},
      {"--noise", "COUNTS", "noise on the analog readings",
       VALUE(o.settings.sensor.noise = parseNumber(n, v))},
      {"--seed", "N", "seed of the noise",
       VALUE(o.settings.sensor.seed = parseUnsigned(n, v, UINT64_MAX))},
      {"--stream-interval", "DURATION", "send sensor reports unasked at this period",
       VALUE(o.settings.sensor.streamInterval = parseDuration(n, v))},
      {"--qc", "TYPE=STATE", "QC entry 1-7 present, empty, corrupt or unavailable",
       VALUE(applyQcEntry(o.settings.qc, n, v))},
      // Faults.
      {"--ignore-handshake", "", "never answer the 0xCC ping",
       SWITCH(o.settings.faults.ignoreHandshake = true)},
      {"--drop-every", "N", "drop every N-th answer",
       VALUE(o.settings.faults.dropEveryNthAnswer = countValue(n, v))},
      {"--answer-delay", "DURATION", "answer this much later",
       VALUE(o.settings.faults.answerDelay = parseDuration(n, v))},
      {"--corrupt-crc-every", "N", "corrupt the CRC of every N-th answer",
       VALUE(o.settings.faults.corruptCrcEveryNth = countValue(n, v))},
      {"--noise-bytes", "N", "send N random bytes before every answer",
       VALUE(o.settings.faults.noiseBytesBeforeAnswer = countValue(n, v))},
      {"--reject-bootloader-frame", "N", "reject the N-th bootloader frame",
       VALUE(o.settings.faults.rejectBootloaderFrame = countValue(n, v))},
      {"--disconnect-after-bytes", "N", "pull the cable after receiving N bytes",
       VALUE(o.settings.faults.disconnectAfterBytes = parseUnsigned(n, v, UINT64_MAX))},
      {"--disconnect-at-stage", "STAGE", "pull the cable at begin, erase, write, verify or end",
       VALUE(o.settings.faults.disconnectAtStage = stageValue(n, v))},
      {"--unprogrammed-hardware", "", "report hardware version 0xFF",
       SWITCH(o.settings.faults.unprogrammedHardware = true)},
      {"--uncalibrated", "", "no calibration stored",
       SWITCH(o.settings.faults.uncalibrated = true)},
      {"--start-in-bootloader", "", "start in the bootloader",
       SWITCH(o.settings.faults.startInBootloader = true)},
      {"--no-valid-application", "", "no valid application: the bootloader stays",
       SWITCH(o.settings.faults.noValidApplication = true)},
      {"--overexposed", "", "stray light saturates the channels",
       SWITCH(o.settings.faults.overexposed = true)},
      {"--calibration-locked", "", "calibration is locked",
       SWITCH(o.settings.faults.calibrationLocked = true)},
      {"--upgrade-clears-calibration", "", "an upgrade's erase clears the calibration",
       SWITCH(o.settings.faults.upgradeClearsCalibration = true)},
      {"--help", "", "show this text", SWITCH(o.help = true)},
  };
  return definitions;
}

#undef VALUE
#undef SWITCH

}  // namespace

// Handles each argument in turn, so a later option overwrites an earlier one's field; --qc changes
// only the entry it names. Only text starting with "--" is split at '='. For example,
// "--baud=9600" yields the option "--baud" and the inline value "9600", while a bare "a=b" is
// looked up whole and reported as unknown.
BoardSimOptions parseBoardSimOptions(const std::vector<std::string>& args) {
  BoardSimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inlineValue = false;
    if (const auto equals = arg.find('=');
        arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      inlineValue = true;
    }
    const OptionDefinition* definition = nullptr;
    // Scans every row and keeps the last one whose name matches the argument exactly.
    for (const OptionDefinition& candidate : optionDefinitions()) {
      if (candidate.name == arg) definition = &candidate;
    }
    // The error carries the full argument as typed, inline value included.
    if (!definition) throw ArgumentError(std::string(arg), "unknown option", std::string(args[i]));
    // A switch given "=value" is refused. A value option without an inline value takes the next
    // argument whatever it is, so "--link --stdio" sets the link to "--stdio".
    if (definition->valueName.empty()) {
      if (inlineValue) throw ArgumentError(std::string(arg), "takes no value", std::string(value));
    } else if (!inlineValue) {
      // A value option that is the last argument has nothing to take.
      if (i + 1 >= args.size()) throw ArgumentError(std::string(arg), "needs a value", "");
      value = args[++i];
    }
    // The lambda gets the bare option name, so its errors name the option rather than the whole
    // "name=value".
    definition->apply(options, arg, value);
  }
  return options;
}

// Builds one line per row: two spaces, the name and any placeholder, padded to 34 columns, then a
// space and the help. For example, "  --stdio" is 9 characters, is padded to 34, and its help
// starts at column 35. A longer left part gets only the single space.
std::string boardSimUsage() {
  std::string usage =
      "usage: vantrel-board-sim [OPTION...]\n"
      "Serves a simulated line-tracking sensor board on a pseudo-terminal (printing its path), on\n"
      "standard input and output, on a file descriptor or on a device path. DURATION is a number\n"
      "with us, ms or s; BYTE and N may be written in hexadecimal (0x21).\n\n";
  for (const OptionDefinition& definition : optionDefinitions()) {
    std::string left = "  " + std::string(definition.name);
    if (!definition.valueName.empty()) left += " " + std::string(definition.valueName);
    if (left.size() < 34) left.resize(34, ' ');
    usage += left + " " + std::string(definition.help) + "\n";
  }
  return usage;
}

}  // namespace vantrel::sim
