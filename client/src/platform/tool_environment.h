#pragma once

#include "features/support_report/support_report.h"

namespace vantrel {

// This program's version, the operating system's name and version, and the Qt it runs on.
ToolEnvironment currentToolEnvironment();

}  // namespace vantrel
