#pragma once

#include <string>
#include <vector>

namespace vantrel::host {

// The arguments the application gets: every one after the program path, in order, as UTF-8.
// One that is not well-formed (invalid UTF-8 here, an unpaired surrogate in UTF-16) becomes the
// empty text, so the others keep their positions.
std::vector<std::string> applicationArguments(int argc, const char* const* argv);
std::vector<std::string> applicationArguments(const std::vector<std::u16string>& commandLine);

}  // namespace vantrel::host
