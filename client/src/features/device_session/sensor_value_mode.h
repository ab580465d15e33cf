#pragma once

namespace vantrel {

// Which values of a sample a page's channel bars and value tiles show: the raw analog readings
// or the normalized ones the board computes.
enum class SensorValueMode { analog, normal };

}  // namespace vantrel
