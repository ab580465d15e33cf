/*
 * Maps orbit angles to a camera on a sphere of radius 3.8 around the target, turns drags into new
 * angles and formats the angles as text. Yaw 0 and pitch 0 put the camera at (0, 0.15, 3.8), level
 * with the target.
 */
#include "features/simulation/simulation_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel {

namespace {

std::string degreesText(double radians) {
  double degrees = radians * 180.0 / std::numbers::pi;
  // Tiny negative angles would round to "-0.0".
  if (std::abs(degrees) < 0.05) degrees = 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", degrees);
  return text;
}

}  // namespace

SceneVector simulationCameraPosition(double yaw, double pitch) {
  const double d = kSimulationCameraDistance;
  return {d * std::cos(pitch) * std::sin(yaw), d * std::sin(pitch) + kSimulationCameraTarget.y,
          d * std::cos(pitch) * std::cos(yaw)};
}

SceneVector simulationCameraUp(double yaw, double pitch) {
  // The position's derivative by pitch, divided by the distance: at pitch π/2 it is (−sin yaw, 0,
  // −cos yaw).
  return {-std::sin(yaw) * std::sin(pitch), std::cos(pitch), -std::cos(yaw) * std::sin(pitch)};
}

double simulationElevationAfterDrag(double pitch, double dy) {
  // 100 px down adds 1 rad. The clamp keeps pitch within [0.1, π − 0.1], so it can pass the zenith
  // but never reach either pole.
  return std::clamp(pitch + kSimulationPitchPerPixel * dy, kSimulationPitchMargin,
                    std::numbers::pi - kSimulationPitchMargin);
}

double simulationAzimuthAfterDrag(double yaw, double dx) {
  return yaw - kSimulationYawPerPixel * dx;
}

std::string simulationAngleReadout(double yaw, double pitch) {
  return "Yaw " + degreesText(yaw) + "° · Pitch " + degreesText(pitch) + "°";
}

}  // namespace vantrel
