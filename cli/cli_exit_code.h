#pragma once

namespace vantrel::cli {

// The exit codes of vantrel-cli; scripts and production lines rely on them, so they never change.
enum class ExitCode : int {
  // The command did what it was asked.
  success = 0,
  // The operation failed: a device error, a time-out, a rejection, a failed verification, a
  // compatibility block.
  failed = 1,
  // Usage error or invalid input: unknown command or option, bad hex, an invalid package.
  usage = 2,
  // No link: no such port, the port is busy, no answer to the handshake.
  noConnection = 3,
};

inline int toInt(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace vantrel::cli
