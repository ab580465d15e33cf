#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Runs the wrapper with `args` and returns its exit code.
int runWrapper(std::vector<std::string> args) {
  args.insert(args.begin(), VANTREL_WITH_VIRTUAL_SERIAL);
  return testing::runProcess(std::move(args)).exitCode;
}

// A program that opens the port, checks the modem lines answer (the shim), sends "ping" and
// expects "pong" back.
constexpr const char* kProgram = R"(
import fcntl, os, struct, sys, termios
port = sys.argv[1]
assert os.environ["VANTREL_SERIAL_PORT"] == port, "port name in the environment"
fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
fcntl.ioctl(fd, termios.TIOCMGET, struct.pack("i", 0))
os.write(fd, b"ping")
got = b""
while len(got) < 4:
    chunk = os.read(fd, 4 - len(got))
    if not chunk:
        sys.exit(4)
    got += chunk
sys.exit(0 if got == b"pong" else 3)
)";

class WithVirtualSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VANTREL_REQUIRE_ROOT();
    dir = fs::temp_directory_path() / ("vsim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

// The peer stays until the wrapper stops it: its end closing would be an unplug.
TEST_F(WithVirtualSerialTest, ProgramAndPeerTalkThroughThePort) {
  const std::string received = (dir / "peer-received").string();
  const int code = runWrapper({"--product", "CH340", "sh", "-c",
                               "head -c 4 > " + received + "; printf pong; exec sleep 30", "--",
                               "python3", "-c", kProgram, "{port}"});
  EXPECT_EQ(code, 0);
  std::ifstream file(received);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "ping");
}

TEST_F(WithVirtualSerialTest, SilentLineAndExitCodes) {
  // With the peer '-' nothing answers: the program's own exit code comes back.
  EXPECT_EQ(runWrapper({"-", "--", "sh", "-c", "test -e \"$VANTREL_SERIAL_PORT\" && exit 7"}), 7);
  EXPECT_EQ(runWrapper({"-", "--"}), 125);  // no program
}

}  // namespace
}  // namespace vantrel
