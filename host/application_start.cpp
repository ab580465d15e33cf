#include "application_start.h"

#include <QIcon>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/host_exit.h"

namespace vantrel::host {
namespace {

QtMessageHandler previousHandler = nullptr;

// The toolkit ends the process on a fatal message (it aborts); while the application object is
// being made, that is the host's start-up failure instead.
void endOnFatalStartUpMessage(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s\n%s\n", message.toLocal8Bit().constData(), kApplicationFailureText);
  std::fflush(stderr);
  std::_Exit(kExitNotStarted);
}

}  // namespace

std::unique_ptr<QApplication> createApplication(char* programPath) {
  // The toolkit keeps references to both for the application's lifetime.
  static int argc = 1;
  static char* argv[] = {programPath, nullptr};
  previousHandler = qInstallMessageHandler(endOnFatalStartUpMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  // The desktop entry and the icon by which the window manager and the task bar know us.
  QGuiApplication::setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo.svg")));
  return application;
}

std::unique_ptr<RunningApplication> startApplicationOrReport(
    const std::vector<std::string>& arguments, QWidget* window) {
  std::unique_ptr<RunningApplication> running;
  try {
    running = startApplication(arguments, window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  if (running && running->view()) return running;
  std::fprintf(stderr, "%s\n", kApplicationFailureText);
  return nullptr;
}

void prepareFirstFrame(QWidget& content) {
  content.ensurePolished();
  content.grab();
}

}  // namespace vantrel::host
