/*
 * Hosts the application's Qt view inside the Win32 window. onCreate starts the application and
 * puts its native view into a QWindow that wraps the frame's handle; onDestroy tears them down in
 * reverse order.
 */
#include "windows/main_window.h"

#include <QTimer>
#include <QWidget>
#include <utility>

#include "application_start.h"

namespace vantrel::host {

MainWindow::MainWindow(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

MainWindow::~MainWindow() {
  destroy();
}

bool MainWindow::onCreate() {
  if (!Win32Window::onCreate()) return false;
  application_ = startApplicationOrReport(arguments_);
  if (!application_) return false;
  QWidget* view = application_->view();
  frame_.reset(QWindow::fromWinId(reinterpret_cast<WId>(handle())));
  view->setAttribute(Qt::WA_NativeWindow);
  // winId() forces the native handle to exist now, so windowHandle() below is not null.
  view->winId();
  view->windowHandle()->setParent(frame_.get());
  view->show();
  setChildContent(reinterpret_cast<HWND>(view->winId()));
  // The window appears with its first frame already drawn.
  prepareFirstFrame(*view);
  // create() leaves the window hidden; it is shown on the next turn of the event loop, after the
  // first frame is prepared.
  QTimer::singleShot(0, view, [window = handle()] { ShowWindow(window, SW_SHOWNORMAL); });
  return true;
}

void MainWindow::onDestroy() {
  // The application goes first, then the frame its view sits in, then the base class's handling.
  application_.reset();
  frame_.reset();
  Win32Window::onDestroy();
}

}  // namespace vantrel::host
