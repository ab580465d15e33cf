#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "shared/ui/icons.h"

namespace vantrel {

// One entry of the navigation rail, identified by its index in the destination table.
struct ShellDestination {
  std::string_view labelKey;
  // Shown while the entry is not selected (outlined) and while it is (filled).
  StyledIcon icon;
  StyledIcon selectedIcon;
  bool allowedInBootloader;
};

namespace destination {
inline constexpr int kOverview = 0;
inline constexpr int kSerial = 1;
inline constexpr int kRealtime = 2;
inline constexpr int kCalibration = 3;
inline constexpr int kSimulation = 4;
inline constexpr int kAbout = 5;
inline constexpr int kDownload = 6;
inline constexpr int kQcInfo = 7;
}  // namespace destination

const std::array<ShellDestination, 8>& shellDestinations();

// Indices 0 to 6, then the QC information entry once it is unlocked.
std::vector<int> visibleDestinations(bool qcUnlocked);

// Outside the bootloader everything is usable; inside it only the entries marked for it.
bool destinationAllowedInCurrentMode(int index, bool bootloaderMode);

// The selection the shell keeps while the board runs its bootloader: a locked destination falls
// back to the overview, and the overview shows the firmware upgrade page.
struct ShellSelection {
  int selectedDestination = destination::kOverview;
  bool showFirmwareUpgrade = false;

  friend bool operator==(const ShellSelection&, const ShellSelection&) = default;
};
ShellSelection ensureBootloaderNavigation(ShellSelection selection, bool bootloaderMode);

}  // namespace vantrel
