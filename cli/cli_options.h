#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_board_type.h"
#include "shared/async/time.h"

namespace vantrel::cli {

enum class CliCommand {
  ports,
  info,
  monitor,
  calibrate,
  restart,
  enterBootloader,
  exitBootloader,
  flash,
  qc,
  send,
  report,
};

struct MonitorOptions {
  // Checked against the poll intervals the session offers when the command runs.
  int intervalMs = 200;
  std::optional<std::int64_t> count;
  std::optional<Duration> duration;
  std::optional<std::string> csvPath;
  // The link-health figures at the end.
  bool stats = false;
};

struct CalibrateOptions {
  // None: the type the board reports.
  std::optional<DeviceBoardType> boardType;
  bool yes = false;
  bool readOnly = false;
};

struct FlashOptions {
  std::string path;
  bool force = false;
};

struct ReportOptions {
  std::string path;
};

struct SendOptions {
  std::string hex;
  int listenMs = 500;
};

// The command line. Global options may stand anywhere; a command's own options after the
// command's name.
struct CliOptions {
  std::optional<std::string> port;
  bool demo = false;
  bool json = false;
  bool help = false;
  bool version = false;
  std::optional<CliCommand> command;
  MonitorOptions monitor;
  CalibrateOptions calibrate;
  FlashOptions flash;
  SendOptions send;
  ReportOptions report;

  // Every command but `ports` talks to a board.
  bool needsBoard() const { return command && *command != CliCommand::ports; }
};

// Reads the arguments after the program name. Throws CliFailure (usage) naming what is wrong.
CliOptions parseCliOptions(const std::vector<std::string>& args);

// The --help text, exit codes included.
std::string cliUsage();

}  // namespace vantrel::cli
