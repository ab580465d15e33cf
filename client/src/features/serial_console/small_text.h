#pragma once

#include <QLabel>

namespace vantrel::serial_console {

// A wrapping label in the small body style; `role` "error" gives it the error colour, "description"
// the quiet one. `gapAbove` is part of the label, so a hidden label leaves no gap behind.
QLabel* smallText(const char* objectName, const char* role, int gapAbove = 0);

}  // namespace vantrel::serial_console
