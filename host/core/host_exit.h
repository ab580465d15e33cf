#pragma once

namespace vantrel::host {

// The program's exit codes.
inline constexpr int kExitAfterLoop = 0;
// The window or the application could not be created.
inline constexpr int kExitNotStarted = 1;

// Written to standard error when the application (and with it the window's content) cannot be
// created.
inline constexpr const char* kApplicationFailureText = "Failed to create view controller.";

}  // namespace vantrel::host
