#pragma once

#include <optional>

#include "features/simulation/board_model.h"
#include "features/simulation/scene_vector.h"

namespace vantrel {

// The model is drawn this wide (x) whatever its authored size, with its lowest point this high
// above the scene's origin, which keeps it clear of the floor and the line.
inline constexpr double kSimulationModelWidth = 2.3;
inline constexpr double kSimulationModelBaseHeight = 0.12;

struct SceneBounds {
  SceneVector min;
  SceneVector max;

  SceneVector size() const { return {max.x - min.x, max.y - min.y, max.z - min.z}; }
  SceneVector centre() const {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
  }
};

// A point of the authored model (z up) turned upright into the scene (y up): -90° about x.
SceneVector uprightModelPoint(SceneVector authored);

// The axis-aligned bounds of the upright model; none for a model without vertices.
std::optional<SceneBounds> uprightModelBounds(const BoardModel& model);

// How the upright model is scaled and where it stands; its x position is the car offset.
struct BoardModelPlacement {
  double scale = 1.0;
  double y = 0.0;
  double z = 0.0;

  friend bool operator==(const BoardModelPlacement&, const BoardModelPlacement&) = default;
};

// Scales the model to kSimulationModelWidth, lifts its lowest point to kSimulationModelBaseHeight
// and centres it on the line lengthwise. Fails with FormatError "PCB model has invalid
// dimensions" when the model has no positive, finite width.
BoardModelPlacement placeBoardModel(const BoardModel& model);

}  // namespace vantrel
