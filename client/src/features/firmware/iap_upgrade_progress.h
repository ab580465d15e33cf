#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace vantrel {

// The stages of an upgrade, in order. The IAP write reports the first four; the upgrade
// controller adds startup (waiting for the board in normal mode) and complete.
enum class IapUpgradeStage : std::uint8_t { erase, write, verify, end, startup, complete };

// "write".
std::string_view name(IapUpgradeStage stage);
// "IapUpgradeStage.write".
std::string qualifiedName(IapUpgradeStage stage);

class IapUpgradeProgress {
 public:
  IapUpgradeProgress(IapUpgradeStage stage, int percent, std::int64_t sentBytes,
                     std::int64_t totalBytes, std::int64_t packetIndex, std::int64_t packetCount)
      : stage_(stage),
        percent_(percent),
        sentBytes_(sentBytes),
        totalBytes_(totalBytes),
        packetIndex_(packetIndex),
        packetCount_(packetCount) {}

  IapUpgradeStage stage() const { return stage_; }
  // 0 to 100.
  int percent() const { return percent_; }
  std::int64_t sentBytes() const { return sentBytes_; }
  std::int64_t totalBytes() const { return totalBytes_; }
  std::int64_t packetIndex() const { return packetIndex_; }
  std::int64_t packetCount() const { return packetCount_; }

  // The same counts in another stage and percent.
  IapUpgradeProgress withStage(IapUpgradeStage stage, int percent) const;

  // "IapUpgradeProgress(stage: IapUpgradeStage.write, percent: 45, sentBytes: ..., ...)".
  std::string toString() const;

  friend bool operator==(const IapUpgradeProgress&, const IapUpgradeProgress&) = default;
  friend std::ostream& operator<<(std::ostream& out, const IapUpgradeProgress& progress) {
    return out << progress.toString();
  }

 private:
  IapUpgradeStage stage_;
  int percent_;
  std::int64_t sentBytes_;
  std::int64_t totalBytes_;
  std::int64_t packetIndex_;
  std::int64_t packetCount_;
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::IapUpgradeProgress> {
  std::size_t operator()(const vantrel::IapUpgradeProgress& progress) const noexcept;
};
