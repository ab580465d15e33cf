/*
 * Builds the help text and decides from the argument list whether the program prints help or its
 * version instead of starting. hostEarlyOutput checks for help before version, so with both given
 * only the usage is printed.
 */
#include "host_options.h"

#include <algorithm>

#include "features/about/maker_details.h"

namespace vantrel {

std::string hostUsage() {
  // A raw string literal: the text is printed exactly as written, with its line breaks and
  // indentation, and ends in a newline.
  return R"(Usage: Vantrel [--demo] [--quit-after-first-frame]

Service tool for the eight-channel grey-scale line sensor board: connects over a USB-serial
port, shows the board's identity and its channels live, calibrates it, upgrades its firmware, offers
a raw hex console and a 3D view of the board, in Simplified and Traditional Chinese, English and
Japanese.

Options:
  --demo                    kept for scripts: the port picker always offers the built-in
                            simulated board as its last entry
  --quit-after-first-frame  print "first-frame resident-kib=N" once the window is drawn, and quit
  --help                    show this text
  --version                 show the version

Qt's command-line options are not read; its environment variables are, for example
QT_QPA_PLATFORM=offscreen to run without a display.

Environment:
  VANTREL_COMPATIBILITY_URL  the firmware-compatibility document (HTTPS, or HTTP on loopback)
  VANTREL_DOWNLOAD_PAGE_URL  the official download page (HTTPS, or HTTP on loopback)
  VANTREL_DEMO_BOOT_TIME     how long the simulated board stays silent after a restart, as
                             "400ms" or "3s", to try the program against a slow board

Serial port access: on Linux the package's udev rule lets the user logged in at the desktop open
USB-serial adapters (CH340, CP210x, FTDI, PL2303); other ports need membership of the group that
owns the device, usually dialout.

The board can also be driven without a window: see vantrel-cli(1).
)";
}

std::optional<std::string> hostEarlyOutput(const std::vector<std::string>& arguments) {
  // Matches whole arguments exactly, anywhere in the list; a longer form such as "--help=x" does
  // not count.
  const auto given = [&](const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
  };
  // "-h" is accepted as well as "--help".
  if (given("--help") || given("-h")) return hostUsage();
  // The version line ends in a newline, as the usage text does, so it can be printed as it is.
  if (given("--version")) return std::string("Vantrel ") + kAppVersion + "\n";
  return std::nullopt;
}

}  // namespace vantrel
