#include "first_frame_report.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace vantrel {
namespace {

// The resident set size from the kernel's status file, in KiB; -1 where there is none.
long residentKibibytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

}  // namespace

FirstFrameReport::FirstFrameReport(QWidget& window) : QObject(&window), window_(window) {
  window.installEventFilter(this);
}

bool FirstFrameReport::eventFilter(QObject* watched, QEvent* event) {
  // A paint before the window is exposed draws off screen (a grab made ahead of showing), which
  // the user does not see.
  const QWindow* shown = window_.windowHandle();
  if (!reported_ && event->type() == QEvent::Paint && shown && shown->isExposed()) {
    reported_ = true;
    // Queued: the frame is on screen once this paint event and its flush are done.
    QTimer::singleShot(0, qApp, [] {
      std::printf("first-frame resident-kib=%ld\n", residentKibibytes());
      std::fflush(stdout);
      QApplication::quit();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vantrel
