/*
 * Checks the simulation camera: its position on a sphere of radius 3.8 around a target at height
 * 0.15, its up vector, how vertical drags change the elevation, and the angle readout text. It
 * also checks how SimulationOrbit turns the pointer events of one dragging pointer into yaw and
 * pitch, and how the board type selects the model asset and its file paths.
 */
#include "features/simulation/simulation_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "features/simulation/simulation_model_asset.h"
#include "features/simulation/simulation_orbit.h"

namespace vantrel {
namespace {

constexpr double kPi = std::numbers::pi;

double dot(SceneVector a, SceneVector b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

void expectNear(SceneVector actual, SceneVector expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST(SimulationCamera, OrbitsTheTargetAtDistance3Point8) {
  // This is 3.8 · sin 45° and also 3.8 · cos 45°.
  const double half = 3.8 * std::sqrt(0.5);
  const struct {
    double yaw;
    double pitch;
    SceneVector position;
  } cases[] = {
      {0, 0, {0, 0.15, 3.8}},
      {kPi / 2, 0, {3.8, 0.15, 0}},
      {0, kPi / 2, {0, 3.95, 0}},
      {kPi / 4, kPi / 6, {half * std::cos(kPi / 6), 1.9 + 0.15, half * std::cos(kPi / 6)}},
      {-kPi / 2, kPi / 4, {-half, half + 0.15, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    SCOPED_TRACE(c.pitch);
    const SceneVector position = simulationCameraPosition(c.yaw, c.pitch);
    expectNear(position, c.position);
    // Removes the target height so only the distance from the target remains.
    const SceneVector fromTarget{position.x, position.y - 0.15, position.z};
    EXPECT_NEAR(std::sqrt(dot(fromTarget, fromTarget)), 3.8, 1e-9);
  }
}

TEST(SimulationCamera, UpStaysPerpendicularToTheLineOfSightAtEveryPitch) {
  // The yaws go below zero and beyond 2π, and the pitches pass π/2, which carries the camera over
  // the top.
  for (double yaw : {-7.0, 0.0, kPi / 4, 2.0, 9.5}) {
    for (double pitch : {0.1, kPi / 6, kPi / 2, 2.0, kPi - 0.1}) {
      const SceneVector position = simulationCameraPosition(yaw, pitch);
      const SceneVector sight{-position.x, 0.15 - position.y, -position.z};
      const SceneVector up = simulationCameraUp(yaw, pitch);
      EXPECT_NEAR(dot(sight, up), 0.0, 1e-9) << yaw << " " << pitch;
      EXPECT_NEAR(dot(up, up), 1.0, 1e-9);
    }
  }
  // From straight above, up points away from the starting side of the orbit (-z at yaw 0).
  expectNear(simulationCameraUp(0, kPi / 2), {0, 0, -1});
  // At zero pitch, up is the world y axis.
  expectNear(simulationCameraUp(0, 0), {0, 1, 0});
}

TEST(SimulationCamera, ElevationFollowsTheDragAndStopsShortOfThePoles) {
  const struct {
    double pitch;
    double dy;
    double expected;
  } cases[] = {
      {kPi / 6, 10, kPi / 6 + 0.1},
      {kPi / 6, -10, kPi / 6 - 0.1},
      {kPi / 6, 10000, kPi - 0.1},
      {kPi / 6, -10000, 0.1},
      {0.1, -1, 0.1},
      {kPi - 0.1, 1, kPi - 0.1},
      {kPi / 2, 0, kPi / 2},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(simulationElevationAfterDrag(c.pitch, c.dy), c.expected)
        << c.pitch << " " << c.dy;
  }
}

TEST(SimulationCamera, ReadoutShowsDegreesWithOneDecimal) {
  const struct {
    double yaw;
    double pitch;
    const char* text;
  } cases[] = {
      {kPi / 4, kPi / 6, "Yaw 45.0° · Pitch 30.0°"},
      {0, kPi / 2, "Yaw 0.0° · Pitch 90.0°"},
      {kPi / 4 - 0.8, kPi - 0.1, "Yaw -0.8° · Pitch 174.3°"},
      {0.1, 0.1, "Yaw 5.7° · Pitch 5.7°"},
      {3 * kPi, kPi / 3, "Yaw 540.0° · Pitch 60.0°"},
      {-0.0001, kPi / 6, "Yaw 0.0° · Pitch 30.0°"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simulationAngleReadout(c.yaw, c.pitch), c.text);
  }
}

TEST(SimulationOrbit, StartsAt45And30Degrees) {
  const SimulationOrbit orbit;
  EXPECT_EQ(simulationAngleReadout(orbit.yaw(), orbit.pitch()), "Yaw 45.0° · Pitch 30.0°");
  // No pointer is dragging before the first pointerDown.
  EXPECT_EQ(orbit.dragPointer(), std::nullopt);
}

TEST(SimulationOrbit, DraggingRightLowersTheYawAndDownRaisesThePitch) {
  SimulationOrbit orbit;
  orbit.pointerDown(1, {50, 50});
  EXPECT_TRUE(orbit.pointerMove(1, {100, 50}));
  EXPECT_TRUE(orbit.pointerMove(1, {150, 60}));
  // Horizontal moves of 50 + 50 pixels lower the yaw by 0.8, which is 0.008 rad per pixel. The 10
  // pixels down add 0.1 to the pitch.
  EXPECT_DOUBLE_EQ(orbit.yaw(), kPi / 4 - 0.8);
  EXPECT_DOUBLE_EQ(orbit.pitch(), kPi / 6 + 0.1);
  EXPECT_EQ(simulationAngleReadout(orbit.yaw(), orbit.pitch()), "Yaw -0.8° · Pitch 35.7°");

  orbit.pointerMove(1, {150, 100000});
  EXPECT_DOUBLE_EQ(orbit.pitch(), kPi - 0.1);
  orbit.pointerMove(1, {150, -100000});
  EXPECT_DOUBLE_EQ(orbit.pitch(), 0.1);
}

TEST(SimulationOrbit, ASecondPointerNeitherDisturbsNorEndsTheDrag) {
  SimulationOrbit orbit;
  orbit.pointerDown(1, {0, 0});
  orbit.pointerDown(2, {500, 500});
  EXPECT_EQ(orbit.dragPointer(), 1);
  // Moves from a pointer other than the dragging one return false and change nothing.
  EXPECT_FALSE(orbit.pointerMove(2, {600, 600}));
  EXPECT_DOUBLE_EQ(orbit.yaw(), kPi / 4);
  orbit.pointerEnd(2);
  EXPECT_EQ(orbit.dragPointer(), 1);
  // The first pointer goes on from its own last position.
  EXPECT_TRUE(orbit.pointerMove(1, {10, 0}));
  // Ten pixels from pointer 1's last position {0, 0} give 10 · 0.008.
  EXPECT_DOUBLE_EQ(orbit.yaw(), kPi / 4 - 0.08);

  orbit.pointerEnd(1);
  EXPECT_EQ(orbit.dragPointer(), std::nullopt);
  // Once the drag ends, the same pointer's moves are ignored.
  EXPECT_FALSE(orbit.pointerMove(1, {20, 0}));
  // After the end another pointer may drag, measured from where it was pressed.
  orbit.pointerDown(2, {300, 300});
  orbit.pointerMove(2, {300, 310});
  // The pitch is still π/6 here because every earlier move was horizontal, so pointer 2's 10
  // pixels down add exactly 0.1.
  EXPECT_DOUBLE_EQ(orbit.pitch(), kPi / 6 + 0.1);
}

TEST(SimulationOrbit, TopViewAndResetSetFixedAngles) {
  SimulationOrbit orbit;
  orbit.pointerDown(1, {0, 0});
  orbit.pointerMove(1, {37, -12});
  // topView sets yaw 0 and pitch 90° whatever the drag did; resetView brings back 45° and 30°.
  orbit.topView();
  EXPECT_EQ(simulationAngleReadout(orbit.yaw(), orbit.pitch()), "Yaw 0.0° · Pitch 90.0°");
  orbit.resetView();
  EXPECT_EQ(simulationAngleReadout(orbit.yaw(), orbit.pitch()), "Yaw 45.0° · Pitch 30.0°");
}

TEST(SimulationModelAsset, ChoosesTheModelByBoardTypeOnly) {
  const struct {
    std::optional<DeviceBoardType> type;
    std::optional<int> version;
    std::optional<std::string> name;
  } cases[] = {
      {DeviceBoardType::straight, 66, "3D_PCB1_2026-11-10"},
      {DeviceBoardType::straight, 40, "3D_PCB1_2026-11-10"},
      {DeviceBoardType::straight, std::nullopt, "3D_PCB1_2026-11-10"},
      {DeviceBoardType::curved, 66, "3D_PCB1_2026-11-11"},
      {std::nullopt, 66, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simulationModelAssetName(c.type, c.version), c.name);
  }
  EXPECT_EQ(simulationModelMaterialPath("m"), "assets/models/m.mtl");
  EXPECT_EQ(simulationModelMeshPath("m"), "assets/models/m.obj");
}

}  // namespace
}  // namespace vantrel
