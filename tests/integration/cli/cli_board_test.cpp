/*
 * Runs vantrel-cli as a child process, mostly through runOnBoard against vantrel-board-sim on a
 * virtual serial port, and checks its --json documents and standard error for listing ports,
 * identity, QC entries, raw sends, restart and failures. Each test sets the board's behaviour with
 * simulator options and reads only the last JSON line when the run fails, through expectFailure.
 */
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

TEST_F(CliOnBoardTest, PortsListsTheVirtualAdapterWithItsDescription) {
  // A "-" stands where runOnBoard names the board program and its options, so only the port with
  // its product and serial texts is made.
  const std::vector<std::string> argv = {VANTREL_WITH_VIRTUAL_SERIAL,
                                         "--product",
                                         kPortProduct,
                                         "--serial",
                                         "A1B2",
                                         "-",
                                         "--",
                                         VANTREL_CLI,
                                         "--json",
                                         "ports"};
  const ProcessResult result = runProcess(argv);

  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Test programs running side by side share /dev, so the adapter's number is whichever was free.
  const json ports = result.json();
  ASSERT_EQ(ports.size(), 1u) << ports;
  const std::string name = ports[0].at("name");
  // The port number is not fixed, so the name is matched by pattern and then reused in the
  // expected document.
  EXPECT_TRUE(std::regex_match(name, std::regex("/dev/ttyVSIM[0-9]+"))) << name;
  // The description joins product and serial with " - ", and the display name puts the port name
  // before that same text.
  EXPECT_EQ(ports[0], json({{"name", name},
                            {"description", "USB-SERIAL CH340 - A1B2"},
                            {"displayName", name + " - USB-SERIAL CH340 - A1B2"}}));
}

TEST_F(CliOnBoardTest, InfoPrintsTheIdentityTheBoardReports) {
  struct Case {
    std::vector<std::string> simArgs;
    json expected;
  };
  // Each version byte prints as its high and low nibble: 0x12 gives "1.2", 0x21 gives "2.1". An
  // unprogrammed hardware byte (raw 0xFF) prints as "--", and a board in its bootloader reports no
  // software version at all.
  const std::vector<Case> cases = {
      {{"--hardware-version", "0x12", "--software-version", "0x21", "--board-type", "straight",
        "--start-runtime", "3600"},
       {{"hardwareVersion", "1.2"},
        {"hardwareVersionRaw", 0x12},
        {"softwareVersion", "2.1"},
        {"softwareVersionRaw", 0x21},
        {"boardType", "straight"},
        {"runMode", "normal"}}},
      {{"--board-type", "curved", "--unprogrammed-hardware", "--start-in-bootloader",
        "--start-runtime", "3600"},
       {{"hardwareVersion", "--"},
        {"hardwareVersionRaw", 0xFF},
        {"softwareVersion", nullptr},
        {"softwareVersionRaw", nullptr},
        {"boardType", "curved"},
        {"runMode", "bootloader"}}},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runOnBoard(c.simArgs, {"info"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    json info = result.json();
    // The board has been running since the program started it.
    EXPECT_GE(info.at("runtimeSeconds"), 3600);
    // The upper bound leaves 60 seconds for the run itself; the field is erased before the
    // whole-document comparison because its exact value varies.
    EXPECT_LE(info.at("runtimeSeconds"), 3660);
    info.erase("runtimeSeconds");
    EXPECT_EQ(info, c.expected);
  }
}

TEST_F(CliOnBoardTest, QcPrintsTheSevenEntriesWithThePagesEnglishTexts) {
  // Entries 5 and 7 are overridden on the board; the other five keep the simulator's default
  // readings.
  const ProcessResult result = runOnBoard({"--qc", "5=corrupt", "--qc", "7=empty"}, {"qc"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.json(), json::parse(R"([
      {"type": 1, "status": "present",
       "text": "1: 812  ·  2: 790  ·  3: 805  ·  4: 798  ·  5: 821  ·  6: 786  ·  7: 809  ·  8: 801"},
      {"type": 2, "status": "present", "text": "No overexposed channel"},
      {"type": 3, "status": "present", "text": "4.982 V"},
      {"type": 4, "status": "present", "text": "23.450 mA"},
      {"type": 5, "status": "corrupt", "text": "Record damaged"},
      {"type": 6, "status": "present", "text": "Yes"},
      {"type": 7, "status": "empty", "text": "No time code recorded"}])"));
}

TEST_F(CliOnBoardTest, SendWritesTheBytesRawAndPrintsTheAnswer) {
  // Commas, semicolons, spaces, dashes and underscores all separate bytes, and the 0x prefix is
  // accepted, as the expected "sent" text shows.
  const ProcessResult result = runOnBoard({}, {"send", "0xAA,04;00 03-70_BB", "--listen", "300"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const json document = result.json();
  EXPECT_EQ(document.at("sent"), "AA 04 00 03 70 BB");
  // The identity answer: AA 84 08, the 8-byte record, its CRC, BB.
  const std::string received = document.at("received");
  // Fourteen bytes (3 header, 8 record, 2 CRC, 1 end) as two hex digits each with single spaces
  // between them: 14 * 3 - 1 = 41 characters.
  ASSERT_EQ(received.size(), 14u * 3 - 1) << received;
  EXPECT_EQ(received.substr(0, 12), "AA 84 08 12 ");
  EXPECT_EQ(received.substr(received.size() - 2), "BB");
}

TEST_F(CliOnBoardTest, RestartReturnsOnceTheBoardIsBackFromItsBootSilence) {
  // The board stays silent for three seconds after the restart, so a zero exit shows the command
  // waited past that time.
  const ProcessResult result = runOnBoard({"--boot-time", "3s"}, {"restart"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.json(), json({{"status", "success"}}));
}

TEST_F(CliOnBoardTest, AnUnlistedPortCannotBeConnected) {
  const std::vector<std::string> argv = {VANTREL_WITH_VIRTUAL_SERIAL,
                                         "-",
                                         "--",
                                         VANTREL_CLI,
                                         "--json",
                                         "--port",
                                         "/dev/ttyVSIM9",
                                         "info"};
  const ProcessResult result = runProcess(argv);

  // The message key is null here, as nullptr becomes a JSON null in expectFailure.
  expectFailure(result, 3,
                "no serial port named \"/dev/ttyVSIM9\" is listed (see vantrel-cli ports)",
                nullptr);
}

TEST_F(CliOnBoardTest, ARefusedPortKeepsItsTextAndSaysHowToGetAccess) {
  // The adapter's device belongs to nobody:nogroup, and the tool runs without the right to
  // override file permissions, as an ordinary user would.
  const std::vector<std::string> argv = {
      VANTREL_WITH_VIRTUAL_SERIAL, "-", "--", "sh", "-c",
      R"sh(chown nobody:nogroup "$(readlink -f "$VANTREL_SERIAL_PORT")" &&
         exec setpriv --bounding-set -dac_override,-dac_read_search,-fowner -- \
           "$0" --json --port "$VANTREL_SERIAL_PORT" info)sh",
      VANTREL_CLI};
  const ProcessResult result = runProcess(argv);

  EXPECT_EQ(result.exitCode, 3) << result.err;
  const json error = result.jsonLines().back();
  EXPECT_TRUE(std::regex_match(std::string(error.at("message")),
                               std::regex("无法打开串口 /dev/ttyVSIM[0-9]+")))
      << error;
  const std::string hint =
      "No permission to open this port. Install the Vantrel package (its udev rule lets the "
      "desktop user open USB-serial adapters), or join the group \"nogroup\" that owns the "
      "device: sudo usermod -aG nogroup $USER, then log in again.";
  EXPECT_EQ(error.at("hint"), hint);
  // The hint appears both in the JSON error and on standard error on its own line after "hint: ".
  EXPECT_NE(result.err.find("\nhint: " + hint + "\n"), std::string::npos) << result.err;
}

TEST_F(CliOnBoardTest, AnUnplugDuringTheIdentityQueryFailsTheOperation) {
  // The cable comes out with the first byte of the identity query (after the one-byte ping).
  const ProcessResult result = runOnBoard({"--disconnect-after-bytes", "2"}, {"info"});

  expectFailure(result, 1, "串口连接已关闭", "errors.serial.connectionClosed");
}

}  // namespace
}  // namespace vantrel::testing
