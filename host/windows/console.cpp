#include "windows/console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>

namespace vantrel::host {
namespace {

// Points `stream` at the console; where the device cannot be opened, the descriptor of standard
// output is copied onto the stream's own.
void reopenOnConsole(FILE* stream, int descriptor) {
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) _dup2(_fileno(stdout), descriptor);
}

}  // namespace

ConsoleOutcome attachConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) return ConsoleOutcome::attached;
  if (!IsDebuggerPresent() || !AllocConsole()) return ConsoleOutcome::none;
  reopenOnConsole(stdout, 1);
  reopenOnConsole(stderr, 2);
  std::ios::sync_with_stdio();
  return ConsoleOutcome::created;
}

}  // namespace vantrel::host
