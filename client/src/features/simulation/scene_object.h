#pragma once

#include <QColor>
#include <QOpenGLBuffer>
#include <vector>

namespace vantrel {

// One drawable of the simulation scene: triangles (position and normal per vertex, interleaved)
// in a GL buffer, with one material. Made and destroyed while its GL context is current.
// A closed surface (see isClosedOutwardSurface) hides the triangles facing away from the eye
// behind those facing it, so they need not be drawn.
class SceneObject {
 public:
  SceneObject(const std::vector<float>& positions, const std::vector<float>& normals, QColor color,
              float roughness);

  void bind() { buffer_.bind(); }
  void release() { buffer_.release(); }
  int vertexCount() const { return vertexCount_; }
  bool isClosed() const { return closed_; }
  const QColor& color() const { return color_; }
  float roughness() const { return roughness_; }

  static constexpr int kStrideBytes = 6 * sizeof(float);

 private:
  QOpenGLBuffer buffer_{QOpenGLBuffer::VertexBuffer};
  int vertexCount_;
  bool closed_;
  QColor color_;
  float roughness_;
};

// The triangles of an axis-aligned box between `min` and `max`, with outward normals.
void appendBox(std::vector<float>& positions, std::vector<float>& normals, const float min[3],
               const float max[3]);

}  // namespace vantrel
