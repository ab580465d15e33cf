// The host: owns the process and the one top-level window, starts the application library with
// the program's arguments (UTF-8) and runs the event loop until the window closes.
// "--quit-after-first-frame" reports the first drawn frame and the memory then, and quits (for
// the start-up benchmark); "--help" and "--version" answer before any window exists. The
// Windows program has its own entry (windows/windows_main.cpp).

#include <QMainWindow>
#include <QWindow>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "application_start.h"
#include "core/host_arguments.h"
#include "core/host_exit.h"
#include "core/window_placement.h"
#include "first_frame_report.h"
#include "host_options.h"

int main(int argc, char* argv[]) {
  using namespace vantrel::host;
  if (auto output = vantrel::hostEarlyOutput(std::vector<std::string>(argv + 1, argv + argc))) {
    std::cout << *output << std::flush;
    return 0;
  }
  // Taken before the toolkit starts, which sees none of them.
  const std::vector<std::string> arguments = applicationArguments(argc, argv);
  const std::unique_ptr<QApplication> application = createApplication(argv[0]);

  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(kWindowTitle));
  window.winId();
  if (!window.windowHandle() || !window.windowHandle()->handle()) return kExitNotStarted;
  // The rectangle is the outer window's; the frame is known here where the system draws it, and
  // only once the window is mapped where the window manager does.
  const QRect outer(kInitialWindowRect.x, kInitialWindowRect.y, kInitialWindowRect.width,
                    kInitialWindowRect.height);
  window.setGeometry(outer.marginsRemoved(window.windowHandle()->frameMargins()));

  std::unique_ptr<vantrel::RunningApplication> running =
      startApplicationOrReport(arguments, &window);
  if (!running) return kExitNotStarted;
  window.setCentralWidget(running->view());
  if (std::find(arguments.begin(), arguments.end(), "--quit-after-first-frame") != arguments.end())
    new vantrel::FirstFrameReport(window);
  // Not drawn ahead off screen: the window's first frame is drawn once the window is exposed in
  // any case, and showing it polishes and lays it out before that.
  window.show();
  QApplication::exec();
  running.reset();
  return kExitAfterLoop;
}
