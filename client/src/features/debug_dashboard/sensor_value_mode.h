#pragma once

namespace vantrel {

// Which values of a sample the dashboard's analog panel shows: the raw analog readings or the
// normalized ones the board computes.
enum class SensorValueMode { analog, normal };

}  // namespace vantrel
