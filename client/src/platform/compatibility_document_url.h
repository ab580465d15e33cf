#pragma once

#include <string>

namespace vantrel {

// Where the firmware-compatibility document is published: the build's setting
// (VANTREL_COMPATIBILITY_URL in CMake), unless the environment variable of the same name is set
// and not empty (tests and the demo point it at their own server).
std::string compatibilityDocumentUrl();

}  // namespace vantrel
