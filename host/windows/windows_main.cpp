// The host on Windows: a windowed program (no console window of its own) that owns the process,
// COM and the one top-level window, starts the application library with the program's
// arguments (UTF-8) and runs the message loop until the window closes.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <string>

#include "application_start.h"
#include "core/host_exit.h"
#include "core/window_placement.h"
#include "windows/com_apartment.h"
#include "windows/command_line.h"
#include "windows/console.h"
#include "windows/main_window.h"

int APIENTRY wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, wchar_t* /*commandLine*/,
                      int /*show*/) {
  using namespace vantrel::host;
  attachConsole();
  const ComApartment com;
  static char programPath[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, programPath, MAX_PATH);
  const std::unique_ptr<QApplication> application = createApplication(programPath);
  // The whole command line, program path included, as the system splits it.
  MainWindow window(commandLineArguments(GetCommandLineW()));
  const std::string title = kWindowTitle;  // plain ASCII
  if (!window.create(std::wstring(title.begin(), title.end()), kInitialWindowRect))
    return kExitNotStarted;
  window.setQuitOnClose(true);
  // The toolkit's loop is the message loop: it gets, translates and dispatches every message.
  QApplication::exec();
  return kExitAfterLoop;
}
