#pragma once

namespace vantrel::host {

enum class ConsoleOutcome {
  attached,  // to the console of the process that started us
  created,   // a new one, because a debugger watches us
  none,      // output goes nowhere
};

// A windowed program has no console of its own: it writes to the console it was started from,
// and under a debugger to a new one. Standard output and error then reach that console.
ConsoleOutcome attachConsole();

}  // namespace vantrel::host
