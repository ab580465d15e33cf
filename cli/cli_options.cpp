/*
 * Turns the argument list into CliOptions in two passes. The first pass walks the arguments once:
 * the first bare word is the command and later bare words are positionals. Global options are
 * applied at once, and every other option is kept with its value wherever it stands. The second
 * pass looks the command up, rejects options that command does not own, applies the rest through
 * applyCommandOption and hands the positionals to applyPositionals. It then checks the
 * combinations that exclude each other, and every rejection is a usage CliFailure thrown at the
 * first problem found.
 */
#include "cli_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "cli_failure.h"

namespace vantrel::cli {
namespace {

// One command's name, its enum value and the option names it accepts, spelled as typed, with their
// leading dashes.
struct CommandDefinition {
  std::string_view name;
  CliCommand command;
  std::set<std::string_view> options;
};

const std::array<CommandDefinition, 11>& commandDefinitions() {
  // A function-local static built on first use; the lookup scans it in order.
  static const std::array<CommandDefinition, 11> definitions{{
      {"ports", CliCommand::ports, {}},
      {"info", CliCommand::info, {}},
      {"monitor", CliCommand::monitor, {"--interval", "--count", "--duration", "--csv", "--stats"}},
      {"calibrate", CliCommand::calibrate, {"--board", "--yes", "--read"}},
      {"restart", CliCommand::restart, {}},
      {"enter-bootloader", CliCommand::enterBootloader, {}},
      {"exit-bootloader", CliCommand::exitBootloader, {}},
      {"flash", CliCommand::flash, {"--force"}},
      {"qc", CliCommand::qc, {}},
      {"send", CliCommand::send, {"--listen"}},
      {"report", CliCommand::report, {}},
  }};
  return definitions;
}

const std::set<std::string_view> kGlobalOptions = {"--port", "--demo", "--json",
                                                   "--help", "-h",     "--version"};
// Options that must have a value, given either as --name=value or as the next argument; every
// other option is a flag.
const std::set<std::string_view> kOptionsWithValue = {
    "--port", "--interval", "--count", "--duration", "--csv", "--board", "--listen"};

struct Option {
  std::string name;
  std::optional<std::string> value;
};

// min is 1 for --interval and --count and 0 for --listen. "12" gives 12, while "12ms" fails
// because parsing stops before the end. A number too large for int64 fails with from_chars' range
// error, and "0" fails only when min is 1.
std::int64_t parseInteger(const std::string& option, const std::string& text, std::int64_t min) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min) {
    throw usageFailure(option + " needs " + (min > 0 ? "a positive" : "a non-negative") +
                       " whole number, not \"" + text + "\"");
  }
  return value;
}

Duration parseSeconds(const std::string& option, const std::string& text) {
  double seconds = 0;
  // from_chars accepts no leading plus sign or spaces, so "+2" fails. The 1e9 cap keeps seconds *
  // 1e6 within what llround can return.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds <= 0 || seconds > 1e9) {
    throw usageFailure(option + " needs a positive number of seconds, not \"" + text + "\"");
  }
  // The tick count is the seconds times 1e6, rounded to nearest: "0.25" gives 250000.
  return Duration(static_cast<Duration::rep>(std::llround(seconds * 1e6)));
}

DeviceBoardType parseBoardType(const std::string& text) {
  if (text == "straight") return DeviceBoardType::straight;
  if (text == "curved") return DeviceBoardType::curved;
  throw usageFailure("--board needs straight or curved, not \"" + text + "\"");
}

void applyCommandOption(CliOptions& options, const Option& option) {
  const std::string& name = option.name;
  // Flags carry no value and see an empty string here; parseCliOptions has already required a
  // value for every option in kOptionsWithValue.
  const std::string value = option.value.value_or("");
  if (name == "--interval") {
    options.monitor.intervalMs = static_cast<int>(parseInteger(name, value, 1));
  } else if (name == "--count") {
    options.monitor.count = parseInteger(name, value, 1);
  } else if (name == "--duration") {
    options.monitor.duration = parseSeconds(name, value);
  } else if (name == "--csv") {
    // An explicit empty value, as in --csv=, passes the value check in parseCliOptions and is
    // refused here.
    if (value.empty()) throw usageFailure("--csv needs a file name");
    options.monitor.csvPath = value;
  } else if (name == "--stats") {
    options.monitor.stats = true;
  } else if (name == "--board") {
    options.calibrate.boardType = parseBoardType(value);
  } else if (name == "--yes") {
    options.calibrate.yes = true;
  } else if (name == "--read") {
    options.calibrate.readOnly = true;
  } else if (name == "--force") {
    options.flash.force = true;
  } else if (name == "--listen") {
    // Unlike --interval and --count, --listen accepts 0.
    options.send.listenMs = static_cast<int>(parseInteger(name, value, 0));
  }
}

void applyPositionals(CliOptions& options, std::string_view commandName,
                      const std::vector<std::string>& positionals) {
  // parseCliOptions has set options.command before calling this.
  switch (*options.command) {
    case CliCommand::flash:
      if (positionals.size() != 1) throw usageFailure("flash needs exactly one package file");
      options.flash.path = positionals.front();
      return;
    case CliCommand::report:
      if (positionals.size() != 1) throw usageFailure("report needs exactly one file to write");
      options.report.path = positionals.front();
      return;
    case CliCommand::send:
      if (positionals.empty()) throw usageFailure("send needs the bytes to send, in hex");
      // Several arguments are joined with single spaces, so send 01 02 gives "01 02".
      for (const auto& part : positionals) {
        if (!options.send.hex.empty()) options.send.hex += ' ';
        options.send.hex += part;
      }
      return;
    default:
      // Every other command takes no positional; only the first extra one is named in the message.
      if (!positionals.empty()) {
        throw usageFailure(std::string(commandName) + " takes no argument \"" +
                           positionals.front() + "\"");
      }
  }
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  std::vector<Option> commandOptions;
  std::vector<std::string> positionals;
  std::string commandName;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or any word not starting with a dash counts as the command name or as a
    // positional.
    if (arg.size() < 2 || arg[0] != '-') {
      if (commandName.empty()) {
        commandName = arg;
      } else {
        positionals.push_back(arg);
      }
      continue;
    }
    Option option{arg, std::nullopt};
    if (const auto equals = arg.find('='); equals != std::string::npos) {
      // Splits at the first '=', so --csv=a=b.csv names the file a=b.csv.
      option = {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    const bool takesValue = kOptionsWithValue.contains(option.name);
    if (takesValue && !option.value) {
      if (i + 1 >= args.size()) throw usageFailure(option.name + " needs a value");
      // The next argument is taken as the value even when it starts with a dash, so --port --demo
      // sets the port to "--demo".
      option.value = args[++i];
    } else if (!takesValue && option.value) {
      // --json=1 fails here, because --json is a flag.
      throw usageFailure(option.name + " takes no value");
    }

    if (option.name == "--port") {
      options.port = *option.value;
    } else if (option.name == "--demo") {
      options.demo = true;
    } else if (option.name == "--json") {
      options.json = true;
    } else if (option.name == "--help" || option.name == "-h") {
      options.help = true;
    } else if (option.name == "--version") {
      options.version = true;
    } else {
      // Command options are kept unchecked for now, since the command's name may come later in the
      // list.
      commandOptions.push_back(std::move(option));
    }
  }
  // Help and version are answered without a command, but a malformed option met earlier in the
  // loop has already thrown.
  if (options.help || options.version) return options;

  if (commandName.empty()) throw usageFailure("no command given");
  const CommandDefinition* definition = nullptr;
  for (const auto& candidate : commandDefinitions()) {
    // The names in the table are distinct, so at most one entry matches.
    if (candidate.name == commandName) definition = &candidate;
  }
  if (definition == nullptr) throw usageFailure("unknown command \"" + commandName + "\"");
  options.command = definition->command;

  for (const auto& option : commandOptions) {
    if (!definition->options.contains(option.name)) {
      // Tells an option of another command from one no command knows; info --count 3 gives
      // "--count is not an option of info".
      const bool known = kGlobalOptions.contains(option.name) ||
                         std::any_of(commandDefinitions().begin(), commandDefinitions().end(),
                                     [&](const CommandDefinition& other) {
                                       return other.options.contains(option.name);
                                     });
      throw usageFailure(known ? option.name + " is not an option of " + commandName
                               : "unknown option " + option.name);
    }
    // Options are applied in the order they appear, so a repeated option keeps its last value.
    applyCommandOption(options, option);
  }
  applyPositionals(options, commandName, positionals);

  // These combination checks run after every option is applied, and the first one that matches is
  // reported.
  if (options.port && options.demo) throw usageFailure("--port and --demo exclude each other");
  // ports is the only command that needs no board.
  if (options.needsBoard() && !options.port && !options.demo) {
    throw usageFailure(commandName + " needs a board: --port NAME or --demo");
  }
  if (options.monitor.count && options.monitor.duration) {
    throw usageFailure("--count and --duration exclude each other");
  }
  if (options.calibrate.readOnly && options.calibrate.boardType) {
    throw usageFailure("--read only reads the stored values; it takes no --board");
  }
  return options;
}

std::string cliUsage() {
  // The exit codes listed here match ExitCode's values, 0 to 3.
  return R"(Usage: vantrel-cli [--port NAME | --demo] [--json] COMMAND [OPTIONS]

Drives the grey-scale line sensor board over a serial port, without a window.

Global options:
  --port NAME   the serial port, a name as `ports` lists it
  --demo        the built-in simulated board instead of a port
  --json        print JSON for programs instead of text for people
  --help        show this text
  --version     show the version

Commands:
  ports                         list the serial ports
  info                          connect and print the board's identity
  monitor [--interval MS] [--count N | --duration S] [--csv FILE] [--stats]
                                poll the sensors and print one line per sample taken
                                (MS one of 10, 20, 50, 100, 200, 500, 1000; default 200;
                                without --count or --duration until interrupted);
                                --stats prints the link's health at the end (requests,
                                time-outs, noise, bad CRCs, round trips, poll rate)
  calibrate [--board straight|curved] [--yes]
                                capture the white background and the black line (in two
                                halves on a curved board), save and read back; waits for
                                Enter before each capture unless --yes
  calibrate --read              read the stored calibration values
  restart                       restart the board and wait until it is back
  enter-bootloader              switch the board into its bootloader (upgrade mode)
  exit-bootloader               leave the bootloader for the application
  flash FILE [--force]          upgrade the firmware from a package file; --force skips
                                the compatibility check. The check runs before the board
                                is switched into the bootloader: a flash it refuses leaves
                                the board in normal mode (or in the bootloader, when it
                                was there already)
  qc                            read the factory QC record
  send HEX [--listen MS]        send raw bytes and print what arrives within MS
                                milliseconds (default 500)
  report FILE                   write a support report (one JSON file): the tool's and
                                the system's versions, port, identity, calibration, QC
                                record, serial log, a second of samples, link health

Progress and prompts go to standard error; results to standard output.

Exit codes:
  0  success
  1  the operation failed (device error, time-out, rejection, verification failure,
     compatibility block)
  2  usage error or invalid input (bad hex, invalid package)
  3  could not connect (no such port, port busy, no answer to the handshake)

Environment:
  VANTREL_COMPATIBILITY_URL  address of the firmware compatibility document
)";
}

}  // namespace vantrel::cli
