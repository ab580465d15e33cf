#pragma once

namespace vantrel {

// A point or direction of the simulation scene: y is up, the line runs along z and the car's
// lateral offset is along x.
struct SceneVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  friend bool operator==(const SceneVector&, const SceneVector&) = default;
};

}  // namespace vantrel
