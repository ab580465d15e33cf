/*
 * Holds the eight-entry destination table and the rules built on it: which indices the rail shows,
 * and which are usable while the board runs its bootloader. Each entry pairs a label key with an
 * outlined and a filled style of one glyph.
 */
#include "features/shell/shell_destinations.h"

namespace vantrel {

namespace {
constexpr ShellDestination entry(std::string_view labelKey, AppIcon glyph,
                                 bool allowedInBootloader) {
  // Both icons share the glyph and differ only in style.
  return {labelKey, {glyph, IconStyle::outlined}, {glyph, IconStyle::filled}, allowedInBootloader};
}
}  // namespace

const std::array<ShellDestination, 8>& shellDestinations() {
  // Built once on first call; its order has to match the destination:: index constants.
  static const std::array<ShellDestination, 8> table = {{
      entry("nav.overview", AppIcon::dashboard, true),
      entry("nav.serial", AppIcon::terminal, false),
      entry("nav.realtime", AppIcon::monitorHeart, false),
      entry("nav.calibration", AppIcon::tune, false),
      entry("nav.simulation", AppIcon::science, false),
      entry("nav.about", AppIcon::info, false),
      entry("nav.download", AppIcon::download, true),
      entry("nav.qcInfo", AppIcon::factCheck, false),
  }};
  return table;
}

std::vector<int> visibleDestinations(bool qcUnlocked) {
  // For example, false gives 0 to 6 and true gives 0 to 7.
  std::vector<int> result{0, 1, 2, 3, 4, 5, 6};
  if (qcUnlocked) result.push_back(destination::kQcInfo);
  return result;
}

bool destinationAllowedInCurrentMode(int index, bool bootloaderMode) {
  return !bootloaderMode ||
         shellDestinations().at(static_cast<std::size_t>(index)).allowedInBootloader;
}

ShellSelection ensureBootloaderNavigation(ShellSelection selection, bool bootloaderMode) {
  // Outside the bootloader the selection comes back unchanged, including any showFirmwareUpgrade
  // already set.
  if (!bootloaderMode) return selection;
  // For example, serial (1) falls back to the overview in bootloader mode, while download (6)
  // stays selected.
  if (!destinationAllowedInCurrentMode(selection.selectedDestination, true)) {
    selection.selectedDestination = destination::kOverview;
  }
  selection.showFirmwareUpgrade = true;
  return selection;
}

}  // namespace vantrel
