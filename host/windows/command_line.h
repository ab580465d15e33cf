#pragma once

#include <string>
#include <vector>

namespace vantrel::host {

// The application's arguments from a program's wide command line, split as the system splits
// it: every argument after the program path, in UTF-8 (one that cannot be converted is empty).
std::vector<std::string> commandLineArguments(const wchar_t* commandLine);

}  // namespace vantrel::host
