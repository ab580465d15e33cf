/*
 * Turns the text of a material library and a mesh into per-material triangle lists using
 * tinyobjloader. The library is parsed first, and PreloadedMaterials hands those materials to the
 * mesh parse, so the mesh never reads a library of its own. Each triangular face is copied into
 * the mesh of its material. Faces whose material is unknown go to a grey default mesh, and meshes
 * left without triangles are dropped. A face whose corners point outside the vertex list is
 * skipped, and a face missing any normal gets its face normal instead.
 */
#include "features/simulation/board_model.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "shared/errors.h"

namespace vantrel {

namespace {

const char kMaterialLoadFailed[] = "PCB material load failed";
const char kModelLoadFailed[] = "PCB model load failed";

// Hands the materials read beforehand to the mesh, whatever library name it asks for.
class PreloadedMaterials final : public tinyobj::MaterialReader {
 public:
  PreloadedMaterials(std::vector<tinyobj::material_t> materials, std::map<std::string, int> index)
      : materials_(std::move(materials)), index_(std::move(index)) {}

  // Ignores the requested name and the warning and error slots, so every library the mesh names
  // resolves to the same preloaded set and never fails.
  bool operator()(const std::string& /*name*/, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* index, std::string* /*warn*/,
                  std::string* /*err*/) override {
    *materials = materials_;
    *index = index_;
    return true;
  }

 private:
  std::vector<tinyobj::material_t> materials_;
  std::map<std::string, int> index_;
};

ModelMaterial toModelMaterial(const tinyobj::material_t& source) {
  ModelMaterial material;
  material.name = source.name;
  // Each diffuse channel is clamped to 0..1.
  material.red = std::clamp(static_cast<float>(source.diffuse[0]), 0.0f, 1.0f);
  material.green = std::clamp(static_cast<float>(source.diffuse[1]), 0.0f, 1.0f);
  material.blue = std::clamp(static_cast<float>(source.diffuse[2]), 0.0f, 1.0f);
  // "Pr" when the library gives it, else from the shininess exponent (0..1000).
  const float roughness = source.roughness > 0.0f
                              ? static_cast<float>(source.roughness)
                              : 1.0f - static_cast<float>(source.shininess) / 1000.0f;
  // Worked numbers with no Pr: shininess 250 gives 1 - 0.25 = 0.75. Shininess 1000 gives 0, and
  // anything above 1000 goes negative; the clamp lifts both to 0.05.
  material.roughness = std::clamp(roughness, 0.05f, 1.0f);
  return material;
}

// Nine floats each: three corners times x, y, z, the layout ModelMesh stores.
struct Triangle {
  std::array<float, 9> positions;
  std::array<float, 9> normals;
};

// Unit normal of (p1 - p0) × (p2 - p0); for (0,0,0), (1,0,0), (0,1,0) that is (0,0,1). A zero or
// NaN length, from collinear or repeated corners, falls back to +z.
std::array<float, 3> faceNormal(const std::array<float, 9>& p) {
  const float ax = p[3] - p[0], ay = p[4] - p[1], az = p[5] - p[2];
  const float bx = p[6] - p[0], by = p[7] - p[1], bz = p[8] - p[2];
  const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0.0f)) return {0.0f, 0.0f, 1.0f};
  return {nx / length, ny / length, nz / length};
}

// True when all three components of the index-th vector exist. With 9 values, index 2 needs
// element 8 and passes, while index 3 needs element 11 and fails. Negative indices fail.
bool inRange(int index, const std::vector<tinyobj::real_t>& values) {
  return index >= 0 && 3 * static_cast<std::size_t>(index) + 2 < values.size();
}

// The triangle at `corners`; none when it points past the vertex list.
std::optional<Triangle> readTriangle(const tinyobj::attrib_t& attrib,
                                     const tinyobj::index_t* corners) {
  Triangle triangle{};
  bool hasNormals = true;
  for (int corner = 0; corner < 3; ++corner) {
    const tinyobj::index_t index = corners[corner];
    if (!inRange(index.vertex_index, attrib.vertices)) return std::nullopt;
    for (int axis = 0; axis < 3; ++axis) {
      triangle.positions[corner * 3 + axis] = attrib.vertices[3 * index.vertex_index + axis];
    }
    // One corner without a valid normal marks the whole triangle, so any normals already read are
    // overwritten below rather than mixed with computed ones.
    if (!inRange(index.normal_index, attrib.normals)) {
      hasNormals = false;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      triangle.normals[corner * 3 + axis] = attrib.normals[3 * index.normal_index + axis];
    }
  }
  if (!hasNormals) {
    const auto normal = faceNormal(triangle.positions);
    for (int corner = 0; corner < 3; ++corner) {
      std::copy(normal.begin(), normal.end(), triangle.normals.begin() + corner * 3);
    }
  }
  return triangle;
}

}  // namespace

BoardModel loadBoardModel(const std::string& materialText, const std::string& meshText) {
  std::vector<tinyobj::material_t> materials;
  std::map<std::string, int> materialIndex;
  std::string warning;
  std::string error;
  std::istringstream materialStream(materialText);
  tinyobj::LoadMtl(&materialIndex, &materials, &materialStream, &warning, &error);
  // The reader always hands back one material; an unnamed one means the library defined none.
  if (std::none_of(materials.begin(), materials.end(),
                   [](const tinyobj::material_t& material) { return !material.name.empty(); })) {
    throw FormatError(kMaterialLoadFailed);
  }

  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> usedMaterials;
  PreloadedMaterials reader(materials, materialIndex);
  std::istringstream meshStream(meshText);
  // usedMaterials receives the preloaded materials in the loader's order, the order the faces'
  // material_ids index into.
  if (!tinyobj::LoadObj(&attrib, &shapes, &usedMaterials, &warning, &error, &meshStream, &reader)) {
    throw FormatError(kModelLoadFailed);
  }

  // One mesh per material, in the library's order; the grey default last.
  std::vector<ModelMesh> meshes(usedMaterials.size() + 1);
  for (std::size_t i = 0; i < usedMaterials.size(); ++i) {
    meshes[i].material = toModelMaterial(usedMaterials[i]);
  }
  // This last mesh keeps ModelMaterial's default colour and roughness.
  meshes.back().material.name = "default";
  for (const tinyobj::shape_t& shape : shapes) {
    const auto& indices = shape.mesh.indices;
    std::size_t offset = 0;
    for (std::size_t face = 0; face < shape.mesh.num_face_vertices.size(); ++face) {
      // The offset advances before the checks, so a skipped polygon does not shift where the next
      // face starts. A face whose corners run past the index list is dropped.
      const std::size_t corners = shape.mesh.num_face_vertices[face];
      const std::size_t first = offset;
      offset += corners;
      if (corners != 3 || offset > indices.size()) continue;
      const int materialId =
          face < shape.mesh.material_ids.size() ? shape.mesh.material_ids[face] : -1;
      // For example, with three used materials, a face with id -1, id 5 or no entry in
      // material_ids lands in meshes.back().
      ModelMesh& mesh =
          materialId >= 0 && static_cast<std::size_t>(materialId) < usedMaterials.size()
              ? meshes[static_cast<std::size_t>(materialId)]
              : meshes.back();
      const std::optional<Triangle> triangle = readTriangle(attrib, &indices[first]);
      if (!triangle) continue;
      mesh.positions.insert(mesh.positions.end(), triangle->positions.begin(),
                            triangle->positions.end());
      mesh.normals.insert(mesh.normals.end(), triangle->normals.begin(), triangle->normals.end());
    }
  }
  // This also removes the default mesh when every face had a known material.
  std::erase_if(meshes, [](const ModelMesh& mesh) { return mesh.positions.empty(); });
  if (meshes.empty()) throw FormatError(kModelLoadFailed);
  return BoardModel{std::move(meshes)};
}

}  // namespace vantrel
