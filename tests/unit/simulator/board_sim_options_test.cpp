/*
 * Checks the board simulator's command line: the value parsers for numbers and durations, that
 * every BoardSettings field can be set by some option, the choice of serving endpoint, the errors
 * that name the offending option, and the usage text.
 */
#include <gtest/gtest.h>

#include "shared/errors.h"
#include "simulator/board_sim_options.h"
#include "simulator/option_values.h"

namespace vantrel::sim {
namespace {

TEST(OptionValues, ParsesNumbersAndDurations) {
  // Accepts decimal or 0x hexadecimal up to the given maximum, 255 here.
  EXPECT_EQ(parseUnsigned("--x", "0x21", 255), 0x21u);
  EXPECT_EQ(parseUnsigned("--x", "255", 255), 255u);
  EXPECT_EQ(parseDuration("--x", "300us"), 300us);
  EXPECT_EQ(parseDuration("--x", "20ms"), 20ms);
  EXPECT_EQ(parseDuration("--x", "2s"), 2s);
  // A bare number counts as milliseconds, so 1.5 becomes 1500 µs.
  EXPECT_EQ(parseDuration("--x", "1.5"), 1500us);
  EXPECT_DOUBLE_EQ(parseNumber("--x", "-12.5"), -12.5);
  // Refused: empty text, 0x without digits, a value over the maximum, trailing characters and a
  // negative number.
  for (const char* bad : {"", "0x", "256", "12a", "-1"}) {
    EXPECT_THROW(parseUnsigned("--x", bad, 255), ArgumentError) << bad;
  }
  // Refused: empty text, a unit with no number, a negative duration and an unknown unit.
  for (const char* bad : {"", "ms", "-3ms", "5min"}) {
    EXPECT_THROW(parseDuration("--x", bad), ArgumentError) << bad;
  }
}

TEST(BoardSimOptionsTest, EverySettingHasAnOption) {
  // Values can follow either as the next argument or after '=', as --software-version shows; flags
  // such as --paused take no value.
  const BoardSimOptions options = parseBoardSimOptions({"--hardware-version",
                                                        "0xFF",
                                                        "--software-version=0x30",
                                                        "--board-type",
                                                        "curved",
                                                        "--start-runtime",
                                                        "77",
                                                        "--processing-time",
                                                        "1ms",
                                                        "--boot-time",
                                                        "2s",
                                                        "--erase-time",
                                                        "100ms",
                                                        "--chunk-write-time",
                                                        "5ms",
                                                        "--baud",
                                                        "9600",
                                                        "--line-position",
                                                        "-20",
                                                        "--line-speed",
                                                        "0",
                                                        "--line-width",
                                                        "25",
                                                        "--paused",
                                                        "--gains",
                                                        "1,1,1,1,1,1,1,0.5",
                                                        "--noise",
                                                        "0",
                                                        "--seed",
                                                        "9",
                                                        "--stream-interval",
                                                        "10ms",
                                                        "--qc",
                                                        "3=corrupt",
                                                        "--qc",
                                                        "7=empty",
                                                        "--ignore-handshake",
                                                        "--drop-every",
                                                        "3",
                                                        "--answer-delay",
                                                        "900ms",
                                                        "--corrupt-crc-every",
                                                        "2",
                                                        "--noise-bytes",
                                                        "4",
                                                        "--reject-bootloader-frame",
                                                        "5",
                                                        "--disconnect-after-bytes",
                                                        "100",
                                                        "--disconnect-at-stage",
                                                        "verify",
                                                        "--uncalibrated",
                                                        "--start-in-bootloader",
                                                        "--no-valid-application",
                                                        "--overexposed",
                                                        "--calibration-locked",
                                                        "--upgrade-clears-calibration",
                                                        "--unprogrammed-hardware",
                                                        "--link",
                                                        "/tmp/board"});
  const BoardSettings& s = options.settings;
  EXPECT_EQ(s.identity.hardwareVersion, 0xFF);
  EXPECT_EQ(s.identity.softwareVersion, 0x30);
  EXPECT_EQ(s.identity.boardType, DeviceBoardType::curved);
  EXPECT_EQ(s.identity.startRuntimeSeconds, 77u);
  EXPECT_EQ(s.timing.processingTime, 1ms);
  EXPECT_EQ(s.timing.bootTime, 2s);
  EXPECT_EQ(s.timing.eraseTime, 100ms);
  EXPECT_EQ(s.timing.chunkWriteTime, 5ms);
  EXPECT_EQ(s.timing.baudRate, 9600);
  EXPECT_EQ(s.sensor.linePositionMm, -20.0);
  EXPECT_EQ(s.sensor.speedMmPerS, 0.0);
  EXPECT_EQ(s.sensor.lineWidthMm, 25.0);
  EXPECT_TRUE(s.sensor.paused);
  // --gains takes one number per channel, eight in all; a list of three is refused below.
  EXPECT_EQ(s.sensor.gains[7], 0.5);
  EXPECT_EQ(s.sensor.seed, 9u);
  EXPECT_EQ(s.sensor.streamInterval, 10ms);
  // The --qc entry number is one-based, so 3 sets entries[2] and 7 sets entries[6]; 8 is refused
  // below.
  EXPECT_EQ(s.qc.entries[2], QcEntryState::corrupt);
  EXPECT_EQ(s.qc.entries[6], QcEntryState::empty);
  EXPECT_TRUE(s.faults.ignoreHandshake);
  EXPECT_EQ(s.faults.dropEveryNthAnswer, 3);
  EXPECT_EQ(s.faults.answerDelay, 900ms);
  EXPECT_EQ(s.faults.corruptCrcEveryNth, 2);
  EXPECT_EQ(s.faults.noiseBytesBeforeAnswer, 4);
  EXPECT_EQ(s.faults.rejectBootloaderFrame, 5);
  EXPECT_EQ(s.faults.disconnectAfterBytes, 100u);
  EXPECT_EQ(s.faults.disconnectAtStage, UpgradeStage::verify);
  // Each of these fault flags is switched on by its option alone.
  EXPECT_TRUE(s.faults.uncalibrated && s.faults.startInBootloader && s.faults.noValidApplication &&
              s.faults.overexposed && s.faults.calibrationLocked && s.faults.unprogrammedHardware &&
              s.faults.upgradeClearsCalibration);
  // --link with no other endpoint option serves on a new pty and keeps the link path.
  EXPECT_EQ(options.endpoint, BoardSimOptions::Endpoint::newPty);
  EXPECT_EQ(options.link, "/tmp/board");
}

TEST(BoardSimOptionsTest, ChoosesWhereToServe) {
  // --stdio, --fd with a number and --device with a path each pick their own endpoint.
  EXPECT_EQ(parseBoardSimOptions({"--stdio"}).endpoint, BoardSimOptions::Endpoint::stdio);
  const auto fd = parseBoardSimOptions({"--fd", "7"});
  EXPECT_EQ(fd.endpoint, BoardSimOptions::Endpoint::fd);
  EXPECT_EQ(fd.fd, 7);
  const auto device = parseBoardSimOptions({"--device", "/dev/pts/9"});
  EXPECT_EQ(device.endpoint, BoardSimOptions::Endpoint::device);
  EXPECT_EQ(device.device, "/dev/pts/9");
}

TEST(BoardSimOptionsTest, RefusesBadArgumentsNamingTheOption) {
  const std::vector<std::vector<std::string>> cases = {
      {"--nonsense"},
      {"--baud"},
      {"--paused=yes"},
      {"--board-type", "round"},
      {"--qc", "8=empty"},
      {"--qc", "3=broken"},
      {"--gains", "1,2,3"},
      {"--disconnect-at-stage", "later"},
      {"--hardware-version", "0x100"},
  };
  for (const auto& args : cases) {
    try {
      parseBoardSimOptions(args);
      ADD_FAILURE() << args[0] << " accepted";
    } catch (const ArgumentError& e) {
      // The error names the option without any "=value" part; find returns npos when there is no
      // '=', so substr keeps the whole argument.
      EXPECT_EQ(e.name(), args[0].substr(0, args[0].find('=')));
    }
  }
}

TEST(BoardSimOptionsTest, TheUsageListsTheOptions) {
  const std::string usage = boardSimUsage();
  // The usage shows the options that take values together with their placeholders.
  for (const char* option : {"--stdio", "--disconnect-at-stage STAGE", "--qc TYPE=STATE"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace vantrel::sim
