/*
 * Checks the upgrade progress value in four ways: its text form and stream output, whether
 * equality and hashing tell apart values that differ in any one of the six fields, whether
 * withStage changes only stage and percent, and whether the six stages keep their numeric order
 * and names. Each test builds values with the six-argument constructor, whose order is stage,
 * percent, sentBytes, totalBytes, packetIndex, packetCount.
 */
#include "features/firmware/iap_upgrade_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

namespace vantrel {
namespace {

TEST(IapUpgradeProgressTest, TextFormNamesEveryField) {
  const IapUpgradeProgress progress(IapUpgradeStage::write, 29, 64, 100, 1, 2);
  EXPECT_EQ(progress.toString(),
            "IapUpgradeProgress(stage: IapUpgradeStage.write, percent: 29, sentBytes: 64, "
            "totalBytes: 100, packetIndex: 1, packetCount: 2)");
  // Streaming with operator<< must give exactly the toString text, so log output and toString stay
  // in step.
  std::ostringstream out;
  out << progress;
  EXPECT_EQ(out.str(), progress.toString());
}

TEST(IapUpgradeProgressTest, EqualityAndHashCoverAllSixFields) {
  const IapUpgradeProgress base(IapUpgradeStage::verify, 50, 10, 100, 1, 2);
  // Each variant differs from base in exactly one field, in constructor order, so a field left out
  // of equality would make one EXPECT_NE fail.
  const IapUpgradeProgress variants[] = {
      IapUpgradeProgress(IapUpgradeStage::write, 50, 10, 100, 1, 2),
      IapUpgradeProgress(IapUpgradeStage::verify, 51, 10, 100, 1, 2),
      IapUpgradeProgress(IapUpgradeStage::verify, 50, 11, 100, 1, 2),
      IapUpgradeProgress(IapUpgradeStage::verify, 50, 10, 101, 1, 2),
      IapUpgradeProgress(IapUpgradeStage::verify, 50, 10, 100, 2, 2),
      IapUpgradeProgress(IapUpgradeStage::verify, 50, 10, 100, 1, 3),
  };
  std::unordered_set<IapUpgradeProgress> set{base};
  EXPECT_EQ(base, IapUpgradeProgress(IapUpgradeStage::verify, 50, 10, 100, 1, 2));
  EXPECT_TRUE(set.contains(IapUpgradeProgress(IapUpgradeStage::verify, 50, 10, 100, 1, 2)));
  for (const IapUpgradeProgress& other : variants) {
    EXPECT_NE(base, other) << other;
    set.insert(other);
  }
  // Seven means base plus six variants with none merged into another, so the set's equality also
  // separates the variants from each other.
  EXPECT_EQ(set.size(), 7u);
}

TEST(IapUpgradeProgressTest, WithStageKeepsTheCounts) {
  const IapUpgradeProgress end(IapUpgradeStage::end, 90, 100, 100, 2, 2);
  // Stage and percent are replaced, so end at 90 becomes complete at 100, while the byte counts
  // 100 of 100 and the packet counts 2 of 2 carry over.
  EXPECT_EQ(end.withStage(IapUpgradeStage::complete, 100),
            IapUpgradeProgress(IapUpgradeStage::complete, 100, 100, 100, 2, 2));
}

TEST(IapUpgradeProgressTest, StagesKeepTheirOrderAndNames) {
  const IapUpgradeStage stages[] = {IapUpgradeStage::erase,   IapUpgradeStage::write,
                                    IapUpgradeStage::verify,  IapUpgradeStage::end,
                                    IapUpgradeStage::startup, IapUpgradeStage::complete};
  const char* names[] = {"erase", "write", "verify", "end", "startup", "complete"};
  for (int i = 0; i < 6; ++i) {
    // Each stage's underlying value is its position, 0 for erase through 5 for complete, so
    // reordering the enumeration changes every stored or compared number.
    EXPECT_EQ(static_cast<int>(stages[i]), i);
    EXPECT_EQ(name(stages[i]), names[i]);
  }
  // qualifiedName puts the type name and a dot before the bare name, the same form toString uses
  // for the stage.
  EXPECT_EQ(qualifiedName(IapUpgradeStage::startup), "IapUpgradeStage.startup");
}

}  // namespace
}  // namespace vantrel
