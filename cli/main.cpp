#include <QCoreApplication>
#include <string>
#include <vector>

#include "cli_runner.h"

int main(int argc, char** argv) {
  // Taken before Qt sees them: every argument belongs to the tool.
  const std::vector<std::string> args(argv + 1, argv + argc);
  QCoreApplication application(argc, argv);
  return vantrel::cli::runCli(args, QCoreApplication::applicationDirPath().toStdString());
}
