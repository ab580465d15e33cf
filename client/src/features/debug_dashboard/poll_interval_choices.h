#pragma once

#include <string>

namespace vantrel {

// The entry the poll interval drop-down shows for the session's interval: the interval itself
// when it is one of the choices, else the first choice.
int displayedPollIntervalMs(int intervalMs);
// "200ms": the number followed directly by the unit.
std::string pollIntervalLabel(int intervalMs);

}  // namespace vantrel
