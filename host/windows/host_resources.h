#pragma once

// Resource identifiers of the host program, shared by its resource script and its code.
#define VANTREL_APP_ICON 101

#ifdef __cplusplus
namespace vantrel::host {
inline constexpr int kAppIconResource = VANTREL_APP_ICON;
}
#endif
