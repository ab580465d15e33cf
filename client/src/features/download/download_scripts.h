#pragma once

#include <QString>
#include <optional>

namespace vantrel {

// The name of the script channel the download view offers its pages.
inline constexpr const char* kDownloadBridgeName = "TelvoDownloadBridge";

// Run at the creation of every document: Qt's web channel client and the global
// `TelvoDownloadBridge.postMessage(text)` over it (messages wait until the channel is up).
// None when Qt's web channel client is not available.
std::optional<QString> downloadBridgeScript();

// Run after every finished page load: cancels every click on a link with a download attribute and
// posts the link's absolute address to the channel instead.
QString downloadInterceptionScript();

}  // namespace vantrel
