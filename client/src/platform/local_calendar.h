#pragma once

namespace vantrel {

// The current year of the computer's local calendar.
int localCalendarYear();

}  // namespace vantrel
