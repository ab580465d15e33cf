/*
 * Picks the packaged model name for a board type and builds its material and mesh paths under
 * assets/models/; the hardware version is accepted but not used.
 */
#include "features/simulation/simulation_model_asset.h"

namespace vantrel {

namespace {
const std::string kModelFolder = "assets/models/";
}

std::optional<std::string> simulationModelAssetName(std::optional<DeviceBoardType> boardType,
                                                    std::optional<int> /*hardwareVersion*/) {
  if (!boardType) return std::nullopt;
  switch (*boardType) {
    case DeviceBoardType::straight:
      return "3D_PCB1_2026-11-10";
    case DeviceBoardType::curved:
      return "3D_PCB1_2026-11-11";
  }
  // Reached only for a value outside the enum's named cases.
  return std::nullopt;
}

std::string simulationModelMaterialPath(const std::string& name) {
  return kModelFolder + name + ".mtl";
}

std::string simulationModelMeshPath(const std::string& name) {
  return kModelFolder + name + ".obj";
}

}  // namespace vantrel
