// The least a Qt widgets program pays to show the host's window: an empty main window of the same
// size, linked to Qt's widgets alone. Reports its first frame as the program does (see
// first_frame_report.h), for the start-up benchmark to compare against.

#include <QApplication>
#include <QMainWindow>

#include "first_frame_report.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vantrel"));
  window.setGeometry(10, 10, 1280, 720);
  new vantrel::FirstFrameReport(window);
  window.show();
  return QApplication::exec();
}
