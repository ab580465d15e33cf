// The host: owns the process and the one top-level window, starts the application library with
// the program's arguments (UTF-8) and runs the event loop until the window closes.
// "--quit-after-first-frame" reports the first drawn frame and the memory then, and quits (for
// the start-up benchmark).

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "first_frame_report.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList all = QApplication::arguments();
  std::vector<std::string> arguments;
  for (qsizetype i = 1; i < all.size(); ++i)
    arguments.push_back(all[i].toStdString());

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vantrel"));
  window.setGeometry(10, 10, 1280, 720);
  std::unique_ptr<vantrel::RunningApplication> running = vantrel::startApplication(arguments);
  window.setCentralWidget(running->view());
  if (std::find(arguments.begin(), arguments.end(), "--quit-after-first-frame") != arguments.end())
    new vantrel::FirstFrameReport(window);
  window.show();
  application.exec();
  running.reset();
  return 0;
}
