#pragma once

#include <numbers>
#include <string>

#include "features/simulation/scene_vector.h"

namespace vantrel {

// The camera orbits this point at a fixed distance.
inline constexpr SceneVector kSimulationCameraTarget{0.0, 0.15, 0.0};
inline constexpr double kSimulationCameraDistance = 3.8;
inline constexpr double kSimulationInitialYaw = std::numbers::pi / 4;
inline constexpr double kSimulationInitialPitch = std::numbers::pi / 6;
inline constexpr double kSimulationTopViewPitch = std::numbers::pi / 2;
// Radians of turn per logical pixel dragged.
inline constexpr double kSimulationYawPerPixel = 0.008;
inline constexpr double kSimulationPitchPerPixel = 0.01;
// The elevation stays this far from straight down and straight up.
inline constexpr double kSimulationPitchMargin = 0.1;

// Where the camera stands for an azimuth `yaw` and an elevation `pitch` (radians).
SceneVector simulationCameraPosition(double yaw, double pitch);

// The camera's up direction: where it moves when the pitch grows. It stays perpendicular to the
// line of sight at every pitch, so the top view and views from beyond the zenith keep a
// well-defined orientation.
SceneVector simulationCameraUp(double yaw, double pitch);

// The pitch after a vertical drag of `dy` logical pixels (positive downwards).
double simulationElevationAfterDrag(double pitch, double dy);

// The yaw after a horizontal drag of `dx` logical pixels (positive to the right). Not reduced to
// a range: the readout shows how far the user turned.
double simulationAzimuthAfterDrag(double yaw, double dx);

// "Yaw 45.0° · Pitch 30.0°": both angles in degrees with one decimal.
std::string simulationAngleReadout(double yaw, double pitch);

}  // namespace vantrel
