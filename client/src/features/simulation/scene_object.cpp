/*
 * Uploads triangle data to a GL vertex buffer and builds box geometry for it. The constructor
 * takes the vertex count and closedness from the positions. It interleaves each vertex's position
 * and normal into six floats, matching kStrideBytes, and copies them into the buffer. It then
 * releases the buffer so it is not left bound.
 */
#include "features/simulation/scene_object.h"

#include <array>

#include "features/simulation/closed_surface.h"

namespace vantrel {

SceneObject::SceneObject(const std::vector<float>& positions, const std::vector<float>& normals,
                         QColor color, float roughness)
    : vertexCount_(static_cast<int>(positions.size() / 3)),
      closed_(isClosedOutwardSurface(positions)),
      color_(color),
      roughness_(roughness) {
  std::vector<float> interleaved;
  interleaved.reserve(positions.size() * 2);
  // Normals are read at the same offsets as positions, so both vectors are expected to have the
  // same length.
  for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
    interleaved.insert(interleaved.end(), positions.begin() + static_cast<std::ptrdiff_t>(i),
                       positions.begin() + static_cast<std::ptrdiff_t>(i + 3));
    interleaved.insert(interleaved.end(), normals.begin() + static_cast<std::ptrdiff_t>(i),
                       normals.begin() + static_cast<std::ptrdiff_t>(i + 3));
  }
  buffer_.create();
  buffer_.bind();
  buffer_.allocate(interleaved.data(), static_cast<int>(interleaved.size() * sizeof(float)));
  buffer_.release();
}

void appendBox(std::vector<float>& positions, std::vector<float>& normals, const float min[3],
               const float max[3]) {
  // Each face: its normal axis and sign, and its four corners counter-clockwise from outside.
  struct Face {
    std::array<float, 3> normal;
    std::array<std::array<int, 3>, 4> corners;  // 0 picks min, 1 picks max per axis
  };
  static constexpr std::array<Face, 6> kFaces{{
      {{0, 1, 0}, {{{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}}},
      {{0, -1, 0}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}},
      {{0, 0, 1}, {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}},
      {{0, 0, -1}, {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}}},
      {{1, 0, 0}, {{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}}},
      {{-1, 0, 0}, {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}}},
  }};
  for (const Face& face : kFaces) {
    // Corners 0, 1, 2 and 0, 2, 3 split each quad along its 0–2 diagonal, keeping the corner
    // order. Each box therefore adds 36 vertices, or 108 floats to each vector.
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      for (int axis = 0; axis < 3; ++axis) {
        positions.push_back(face.corners[corner][axis] ? max[axis] : min[axis]);
        normals.push_back(face.normal[axis]);
      }
    }
  }
}

}  // namespace vantrel
