/*
 * Tracks one dragging pointer and turns each of its moves into yaw and pitch through the camera's
 * drag rules, measuring each move from the previous position.
 */
#include "features/simulation/simulation_orbit.h"

namespace vantrel {

void SimulationOrbit::pointerDown(PointerId pointer, Point position) {
  if (dragPointer_) return;
  dragPointer_ = pointer;
  lastPosition_ = position;
}

bool SimulationOrbit::pointerMove(PointerId pointer, Point position) {
  // Moves of another pointer, or with no drag under way, change nothing.
  if (dragPointer_ != pointer) return false;
  if (!lastPosition_) {
    lastPosition_ = position;
    return false;
  }
  const double dx = position.x - lastPosition_->x;
  const double dy = position.y - lastPosition_->y;
  yaw_ = simulationAzimuthAfterDrag(yaw_, dx);
  pitch_ = simulationElevationAfterDrag(pitch_, dy);
  lastPosition_ = position;
  return true;
}

void SimulationOrbit::pointerEnd(PointerId pointer) {
  if (dragPointer_ != pointer) return;
  dragPointer_.reset();
  lastPosition_.reset();
}

// Neither preset ends a drag; the next move continues from the new angles.
void SimulationOrbit::resetView() {
  yaw_ = kSimulationInitialYaw;
  pitch_ = kSimulationInitialPitch;
}

void SimulationOrbit::topView() {
  yaw_ = 0.0;
  pitch_ = kSimulationTopViewPitch;
}

}  // namespace vantrel
