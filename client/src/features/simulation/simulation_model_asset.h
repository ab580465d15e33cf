#pragma once

#include <optional>
#include <string>

#include "features/device_session/device_board_type.h"

namespace vantrel {

// The packaged model of a board type; every hardware version of a type shares it. None without
// a board type.
std::optional<std::string> simulationModelAssetName(std::optional<DeviceBoardType> boardType,
                                                    std::optional<int> hardwareVersion);

// "assets/models/<name>.mtl" and "assets/models/<name>.obj".
std::string simulationModelMaterialPath(const std::string& name);
std::string simulationModelMeshPath(const std::string& name);

}  // namespace vantrel
