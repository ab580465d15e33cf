#pragma once

#include <string>
#include <vector>

namespace vantrel {

// A surface material of the board model, as its material library gives it.
struct ModelMaterial {
  std::string name;
  // Linear 0..1 components.
  float red = 0.6f;
  float green = 0.6f;
  float blue = 0.6f;
  float roughness = 0.8f;
};

// The triangles of one material: x, y, z per vertex, three vertices a triangle, in the model's own
// axes (as authored, z up).
struct ModelMesh {
  ModelMaterial material;
  std::vector<float> positions;
  std::vector<float> normals;

  std::size_t vertexCount() const { return positions.size() / 3; }
};

struct BoardModel {
  std::vector<ModelMesh> meshes;
};

// Reads the board model from its material library and its mesh, in that order. Fails with
// FormatError "PCB material load failed" when the library defines no material, and with
// "PCB model load failed" when the mesh cannot be read or holds no triangle. Faces without a
// known material take a neutral grey; missing normals are worked out per face.
BoardModel loadBoardModel(const std::string& materialText, const std::string& meshText);

}  // namespace vantrel
