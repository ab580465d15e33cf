#pragma once

namespace vantrel {

// The link as the rest of the system sees it. Only `connected` counts as connected anywhere.
enum class SerialConnectionState { disconnected, connecting, connected, failed };

}  // namespace vantrel
