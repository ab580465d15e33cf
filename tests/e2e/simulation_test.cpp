// The 3D page of the real program on the simulated board: polling started on the page moves the
// car, each new offset draws a new frame, and the raw offset beside the view follows the samples.

#include <gtest/gtest.h>

#include <QLabel>
#include <set>

#include "e2e/running_program.h"
#include "features/shell/shell_destinations.h"
#include "features/simulation/simulation_renderer.h"
#include "features/simulation/simulation_side_panel.h"

namespace vantrel::testing {
namespace {

// Software GL on a busy machine draws its first frame slowly; nothing is measured.
constexpr auto kDrawBound = 60s;

TEST(Simulation, PollingOnThePageMovesTheCarFrameByFrameAndTheRawOffsetFollows) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  ASSERT_TRUE(program.openDestination(destination::kSimulation));
  const auto renderer = [&] {
    return program.shown<SimulationRenderer>(QStringLiteral("simulation-renderer"));
  };
  ASSERT_TRUE(
      waitUntil([&] { return renderer() && renderer()->renderedFrameCount() > 0; }, kDrawBound));
  auto* rawOffset = program.waitForShown<MetricValue>(QStringLiteral("simulation-raw-offset"));
  ASSERT_NE(rawOffset, nullptr);

  ASSERT_TRUE(program.click(QStringLiteral("simulation-start-polling")));
  // Frames drawn by the view shown now; a view made anew (a new model) counts from its own start.
  const SimulationRenderer* counted = renderer();
  int framesBefore = counted->renderedFrameCount();
  std::set<QString> offsetsShown;
  int framesDrawn = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        const QString shown = rawOffset->valueWidget()->text();
        bool number = false;
        shown.toInt(&number);
        if (number) offsetsShown.insert(shown);
        const SimulationRenderer* now = renderer();
        if (!now) return false;
        if (now != counted) {
          counted = now;
          framesBefore = 0;
        }
        framesDrawn = now->renderedFrameCount() - framesBefore;
        return offsetsShown.size() >= 3 && framesDrawn >= 3;
      },
      kDrawBound))
      << offsetsShown.size() << " offsets shown, " << framesDrawn << " frames drawn";
  ASSERT_NE(renderer(), nullptr);
  EXPECT_FALSE(renderer()->lastRenderedArea().isEmpty());

  ASSERT_TRUE(program.click(QStringLiteral("simulation-stop-polling")));
}

}  // namespace
}  // namespace vantrel::testing
