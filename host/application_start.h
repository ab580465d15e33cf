#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"

namespace vantrel::host {

// The application object, given only the program path: every other argument is the
// application's own, and the toolkit must not act on ones that look like its options
// ("-reverse", "-style"). When it cannot be made (no display, say), writes the reason and
// "Failed to create view controller." to standard error and ends the process with exit code 1.
std::unique_ptr<QApplication> createApplication(char* programPath);

// The application library started with `arguments`, its view made inside `window` when one is
// given; none, after writing "Failed to create view controller." to standard error, when it
// cannot start or has no view.
std::unique_ptr<RunningApplication> startApplicationOrReport(
    const std::vector<std::string>& arguments, QWidget* window = nullptr);

// Draws `content` once off screen, laid out and polished, so that the first frame on screen is
// complete the moment its window appears.
void prepareFirstFrame(QWidget& content);

}  // namespace vantrel::host
