// vantrel-board-sim: a simulated sensor board on a pseudo-terminal or a given descriptor.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "board_server.h"
#include "platform/qt_scheduler.h"
#include "serial_endpoint.h"
#include "simulator/board_sim_options.h"

namespace {

constexpr int kUsageError = 2;

// Set once the link exists, so a terminating signal can remove it.
char linkToRemove[4096] = {};

void onTerminate(int) {
  // The handler only reads the fixed buffer filled before it was installed, unlinks, and leaves
  // with _exit, which skips destructors.
  if (linkToRemove[0] != '\0') ::unlink(linkToRemove);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantrel::sim;
  BoardSimOptions options;
  try {
    options = parseBoardSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "vantrel-board-sim: " << e.what() << "\n" << boardSimUsage();
    return kUsageError;
  }
  if (options.help) {
    std::cout << boardSimUsage();
    return 0;
  }
  // Created only after parsing, so usage errors and help run without a Qt application.
  QCoreApplication app(argc, argv);
  try {
    SerialEndpoint endpoint(options);
    if (options.link) {
      // At most 4095 characters are copied into the zeroed static buffer, so its last byte always
      // stays a terminator for the handler to rely on.
      options.link->copy(linkToRemove, sizeof(linkToRemove) - 1);
    }
    signal(SIGTERM, onTerminate);
    signal(SIGINT, onTerminate);
    // Writing to a closed pipe then fails with an error instead of ending the process, and
    // flushPending drops that output.
    signal(SIGPIPE, SIG_IGN);

    vantrel::QtScheduler scheduler;
    auto board = std::make_shared<SimulatedBoard>(scheduler, options.settings);
    BoardServer server(scheduler, board, endpoint);
    int exitCode = 0;
    QObject::connect(&server, &BoardServer::finished, &app, [&](const QString& reason) {
      std::cerr << "vantrel-board-sim: stopped: " << reason.toStdString() << std::endl;
      // Closing the endpoint also removes its link, so a normal stop leaves none behind.
      endpoint.close();
      app.quit();
    });
    // With the board on standard output, our own messages go to standard error.
    std::ostream& out =
        options.endpoint == BoardSimOptions::Endpoint::stdio ? std::cerr : std::cout;
    out << "vantrel-board-sim: listening on " << endpoint.description() << std::endl;
    exitCode = app.exec();
    return exitCode;
  } catch (const std::exception& e) {
    std::cerr << "vantrel-board-sim: " << e.what() << std::endl;
    return 1;
  }
}
