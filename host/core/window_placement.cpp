/*
 * Scales a window rectangle from logical to physical pixels by dpi over the base dpi.
 */
#include "core/window_placement.h"

namespace vantrel::host {
namespace {

int scale(int value, double factor) {
  return static_cast<int>(value * factor);  // truncates toward zero
}

}  // namespace

WindowRect scaleToDpi(const WindowRect& logical, unsigned dpi) {
  // At 144 dpi the factor is 1.5, so a width of 1280 becomes 1920.
  const double factor = static_cast<double>(dpi) / kBaseDpi;
  return {scale(logical.x, factor), scale(logical.y, factor), scale(logical.width, factor),
          scale(logical.height, factor)};
}

}  // namespace vantrel::host
