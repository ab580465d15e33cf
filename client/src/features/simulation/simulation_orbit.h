#pragma once

#include <cstdint>
#include <optional>

#include "features/simulation/simulation_camera.h"

namespace vantrel {

// The camera angles of the 3D view and the one pointer that turns them. A second pointer
// pressed while one drags is ignored, and so is its release.
class SimulationOrbit {
 public:
  using PointerId = std::int64_t;
  struct Point {
    double x = 0.0;
    double y = 0.0;
  };

  double yaw() const { return yaw_; }
  double pitch() const { return pitch_; }
  std::optional<PointerId> dragPointer() const { return dragPointer_; }

  void pointerDown(PointerId pointer, Point position);
  // Returns whether the angles changed.
  bool pointerMove(PointerId pointer, Point position);
  // A release or a cancellation.
  void pointerEnd(PointerId pointer);

  void resetView();
  void topView();

 private:
  double yaw_ = kSimulationInitialYaw;
  double pitch_ = kSimulationInitialPitch;
  std::optional<PointerId> dragPointer_;
  std::optional<Point> lastPosition_;
};

}  // namespace vantrel
