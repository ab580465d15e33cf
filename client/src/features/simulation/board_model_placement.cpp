/*
 * Turns the authored model upright, measures its bounds in scene axes and derives the scale and
 * offsets that fit it to the scene's fixed width and base height. placeBoardModel relies on
 * uprightModelBounds, which maps each vertex through uprightModelPoint.
 */
#include "features/simulation/board_model_placement.h"

#include <algorithm>
#include <cmath>

#include "shared/errors.h"

namespace vantrel {

// For example, (1, 2, 3) becomes (1, 3, -2).
SceneVector uprightModelPoint(SceneVector authored) {
  // Rotation by -90° about x: y' = z, z' = -y.
  return {authored.x, authored.z, -authored.y};
}

std::optional<SceneBounds> uprightModelBounds(const BoardModel& model) {
  std::optional<SceneBounds> bounds;
  for (const ModelMesh& mesh : model.meshes) {
    // The loop steps by three and stops once no full triple remains, so a trailing partial vertex
    // is ignored.
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
      const SceneVector p =
          uprightModelPoint({mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]});
      if (!bounds) {
        bounds = SceneBounds{p, p};
        continue;
      }
      bounds->min = {std::min(bounds->min.x, p.x), std::min(bounds->min.y, p.y),
                     std::min(bounds->min.z, p.z)};
      bounds->max = {std::max(bounds->max.x, p.x), std::max(bounds->max.y, p.y),
                     std::max(bounds->max.z, p.z)};
    }
  }
  return bounds;
}

BoardModelPlacement placeBoardModel(const BoardModel& model) {
  const std::optional<SceneBounds> bounds = uprightModelBounds(model);
  const double width = bounds ? bounds->size().x : 0.0;
  const double scale = kSimulationModelWidth / width;
  // A NaN or infinite coordinate makes the width or the scale unusable as well.
  if (!(width > 0.0) || !std::isfinite(width) || !std::isfinite(scale) ||
      !std::isfinite(bounds->min.y) || !std::isfinite(bounds->max.z - bounds->min.z)) {
    throw FormatError("PCB model has invalid dimensions");
  }
  BoardModelPlacement placement;
  placement.scale = scale;
  // Example: an upright width of 10 gives scale 0.23. A lowest y of -5 then gives y = 0.12 + 1.15
  // = 1.27, and z moves the lengthwise centre onto 0.
  placement.y = kSimulationModelBaseHeight - bounds->min.y * scale;
  placement.z = -bounds->centre().z * scale;
  return placement;
}

}  // namespace vantrel
