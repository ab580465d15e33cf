/*
 * Names the upgrade stages and turns progress values into text and hashes. The stage name is read
 * from a table indexed by the enum's numeric value, so the table must list the names in
 * IapUpgradeStage order.
 */
#include "features/firmware/iap_upgrade_progress.h"

#include <array>

namespace vantrel {
namespace {

constexpr std::array<std::string_view, 6> kStageNames{"erase", "write",   "verify",
                                                      "end",   "startup", "complete"};

}  // namespace

std::string_view name(IapUpgradeStage stage) {
  // at() throws std::out_of_range for a value past the sixth name instead of reading beyond the
  // table.
  return kStageNames.at(static_cast<std::size_t>(stage));
}

std::string qualifiedName(IapUpgradeStage stage) {
  return "IapUpgradeStage." + std::string(name(stage));
}

IapUpgradeProgress IapUpgradeProgress::withStage(IapUpgradeStage stage, int percent) const {
  // The sent, total, index and count fields carry over unchanged.
  return IapUpgradeProgress(stage, percent, sentBytes_, totalBytes_, packetIndex_, packetCount_);
}

std::string IapUpgradeProgress::toString() const {
  return "IapUpgradeProgress(stage: " + qualifiedName(stage_) +
         ", percent: " + std::to_string(percent_) + ", sentBytes: " + std::to_string(sentBytes_) +
         ", totalBytes: " + std::to_string(totalBytes_) +
         ", packetIndex: " + std::to_string(packetIndex_) +
         ", packetCount: " + std::to_string(packetCount_) + ")";
}

}  // namespace vantrel

std::size_t std::hash<vantrel::IapUpgradeProgress>::operator()(
    const vantrel::IapUpgradeProgress& progress) const noexcept {
  // The seed starts from the stage, and the five numbers are folded in a fixed order. Because
  // operator== compares all six fields, equal values always get equal hashes.
  std::size_t seed = std::hash<int>{}(static_cast<int>(progress.stage()));
  const auto combine = [&seed](std::int64_t value) {
    seed ^= std::hash<std::int64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  combine(progress.percent());
  combine(progress.sentBytes());
  combine(progress.totalBytes());
  combine(progress.packetIndex());
  combine(progress.packetCount());
  return seed;
}
