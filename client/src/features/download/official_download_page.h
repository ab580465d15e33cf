#pragma once

#include <QUrl>

namespace vantrel {

// The maker's official download page: the build's setting (VANTREL_DOWNLOAD_PAGE_URL in CMake),
// unless the environment variable of the same name holds a usable address (https, or http on
// loopback: tests and the demo serve their own page). An unusable override is ignored.
QUrl officialDownloadPage();

}  // namespace vantrel
