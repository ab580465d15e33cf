/*
 * Checks that loadBoardModel turns a material text and a mesh text into one mesh per material,
 * filling in face normals the mesh text lacks and throwing FormatError on unusable input. It also
 * checks that placeBoardModel stands the model upright, scales its width to 2.3 and lifts it onto
 * the line. The same checks run against the packaged models read from the source tree, so those
 * files have to load and place correctly.
 */
#include "features/simulation/board_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "features/simulation/board_model_placement.h"
#include "features/simulation/simulation_model_asset.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

// Green gives its roughness directly through Pr, while black has no Pr and only Ns 900; the test
// expects black's roughness to come out as 0.1.
const std::string kMaterials =
    "newmtl green\nKd 0.1 0.5 0.2\nPr 0.4\n\nnewmtl black\nKd 0 0 0\nNs 900\n";

// A unit square in the model's ground plane, one triangle of each material, one face without a
// material and one pointing past the vertices.
const std::string kMesh =
    "mtllib board.mtl\n"
    "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 0 0 1\n"
    "vn 0 0 1\n"
    "o pcb\nusemtl green\nf 1//1 2//1 3//1\n"
    "o chip\nusemtl black\nf 1 3 4\n"
    "o loose\nusemtl unknown\nf 1 2 5\n"
    "o broken\nf 1 2 9\n";

// Returns the FormatError message, or "no error" when loading succeeds; any other exception goes
// up to the test.
std::string errorOf(const std::string& materials, const std::string& mesh) {
  try {
    loadBoardModel(materials, mesh);
  } catch (const FormatError& error) {
    return error.what();
  }
  return "no error";
}

// A path that cannot be opened yields an empty string, which the loader then rejects, so a missing
// packaged asset fails the test.
std::string readSourceFile(const std::string& path) {
  std::ifstream file(std::string(VANTREL_SOURCE_DIR) + "/client/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The mesh holds only the two corner points and no real triangles, so its bounds are exactly the
// box from min to max, which is what the placement cases need.
BoardModel boxModel(SceneVector min, SceneVector max) {
  ModelMesh mesh;
  mesh.positions = {static_cast<float>(min.x), static_cast<float>(min.y),
                    static_cast<float>(min.z), static_cast<float>(max.x),
                    static_cast<float>(max.y), static_cast<float>(max.z)};
  return BoardModel{{mesh}};
}

TEST(BoardModel, GroupsTrianglesByMaterialAndWorksOutMissingNormals) {
  const BoardModel model = loadBoardModel(kMaterials, kMesh);
  // Three meshes come out, in the order their materials are first used; the broken face adds
  // nothing.
  ASSERT_EQ(model.meshes.size(), 3u);

  const ModelMesh& green = model.meshes[0];
  EXPECT_EQ(green.material.name, "green");
  EXPECT_FLOAT_EQ(green.material.green, 0.5f);
  EXPECT_FLOAT_EQ(green.material.roughness, 0.4f);
  EXPECT_EQ(green.positions, (std::vector<float>{0, 0, 0, 2, 0, 0, 2, 1, 0}));
  // Each corner of the green triangle points at vn 1, so its normal is repeated once per vertex.
  EXPECT_EQ(green.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));

  const ModelMesh& black = model.meshes[1];
  EXPECT_EQ(black.material.name, "black");
  EXPECT_NEAR(black.material.roughness, 0.1f, 1e-6);
  EXPECT_EQ(black.vertexCount(), 3u);
  // Black's face has no normals, so they are worked out from its corners (0,0,0), (2,1,0),
  // (0,1,0): the cross product of (2,1,0) and (0,1,0) is (0,0,2), which normalises to (0,0,1) for
  // every corner.
  EXPECT_EQ(black.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));

  // The face with an unknown material; the one pointing past the vertex list is dropped.
  const ModelMesh& fallback = model.meshes[2];
  EXPECT_EQ(fallback.material.name, "default");
  EXPECT_EQ(fallback.positions, (std::vector<float>{0, 0, 0, 2, 0, 0, 0, 0, 1}));
  // Corners (0,0,0), (2,0,0), (0,0,1) give edges (2,0,0) and (0,0,1), whose cross product (0,-2,0)
  // normalises to (0,-1,0).
  EXPECT_EQ(fallback.normals, (std::vector<float>{0, -1, 0, 0, -1, 0, 0, -1, 0}));
}

// An empty material text, or one with no newmtl, fails as a material error. An empty mesh,
// vertices with no face, an object with no face, a face that points only past the vertices, and
// binary junk all fail with the single model message.
TEST(BoardModel, NamesWhatCouldNotBeLoaded) {
  const struct {
    std::string materials;
    std::string mesh;
    const char* error;
  } cases[] = {
      {"", kMesh, "PCB material load failed"},
      {"# only a comment\nKd 1 1 1\n", kMesh, "PCB material load failed"},
      {kMaterials, "", "PCB model load failed"},
      {kMaterials, "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "PCB model load failed"},
      {kMaterials, "o empty\nusemtl green\n", "PCB model load failed"},
      {kMaterials, "v 0 0 0\nf 1 7 8\n", "PCB model load failed"},
      {kMaterials, "\x01\x02 binary\nf x y z\n", "PCB model load failed"},
  };
  // Streaming the mesh text shows which case failed.
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.materials, c.mesh), c.error) << c.mesh;
  }
}

TEST(BoardModelPlacement, TurnsTheModelUprightScalesItTo2Point3AndLiftsIt) {
  // The authored z axis becomes the upright y axis, and authored y becomes -z.
  EXPECT_EQ(uprightModelPoint({1, 2, 3}), (SceneVector{1, 3, -2}));
  const struct {
    SceneVector min;
    SceneVector max;
    BoardModelPlacement expected;
  } cases[] = {
      // Authored z up: the upright box spans y -1..1 and z -6..-2 (from y 2..6).
      {{-50, 2, -1}, {50, 6, 1}, {0.023, 0.12 + 1 * 0.023, 4 * 0.023}},
      {{0, -3, 0}, {2.3, 3, 4}, {1.0, 0.12, 0.0}},
      {{-1, -1, 5}, {3, 1, 9}, {0.575, 0.12 - 5 * 0.575, 0.0}},
  };
  // In the first case the width is 100, so scale = 2.3 / 100 = 0.023. Upright y runs -1..1, so
  // lifting by 0.12 + 1 * 0.023 puts the bottom at 0.12. Upright z runs -6..-2 with its centre at
  // -4, so 4 * 0.023 centres it on 0. In the third case the width is 4, giving a scale of 0.575,
  // and the bottom at 5 is lowered to 0.12.
  for (const auto& c : cases) {
    const BoardModelPlacement placement = placeBoardModel(boxModel(c.min, c.max));
    // Authored positions are floats.
    EXPECT_NEAR(placement.scale, c.expected.scale, 1e-7);
    EXPECT_NEAR(placement.y, c.expected.y, 1e-6);
    EXPECT_NEAR(placement.z, c.expected.z, 1e-6);
  }
}

TEST(BoardModelPlacement, RefusesAModelWithoutWidth) {
  // A zero width, an empty model, and a NaN or infinite corner are each refused with the same
  // message.
  const BoardModel cases[] = {
      boxModel({1, 0, 0}, {1, 5, 5}),
      BoardModel{},
      boxModel({0, 0, 0}, {NAN, 1, 1}),
      boxModel({0, 0, 0}, {INFINITY, 1, 1}),
  };
  for (const BoardModel& model : cases) {
    try {
      placeBoardModel(model);
      ADD_FAILURE() << "no error";
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(), "PCB model has invalid dimensions");
    }
  }
}

TEST(BoardModel, BothPackagedModelsLoadAndStandOnTheLine) {
  for (const auto type : {DeviceBoardType::straight, DeviceBoardType::curved}) {
    // Dereferencing assumes both board types have an asset name for hardware version 66.
    const std::string name = *simulationModelAssetName(type, 66);
    SCOPED_TRACE(name);
    const BoardModel model = loadBoardModel(readSourceFile(simulationModelMaterialPath(name)),
                                            readSourceFile(simulationModelMeshPath(name)));
    EXPECT_GE(model.meshes.size(), 5u);
    const BoardModelPlacement placement = placeBoardModel(model);
    const SceneBounds bounds = *uprightModelBounds(model);
    // After placement the model is 2.3 wide, its bottom sits at 0.12, and its depth is centred on
    // 0.
    EXPECT_NEAR(bounds.size().x * placement.scale, 2.3, 1e-9);
    EXPECT_NEAR(bounds.min.y * placement.scale + placement.y, 0.12, 1e-9);
    EXPECT_NEAR(bounds.centre().z * placement.scale + placement.z, 0.0, 1e-9);
    // Centred across the line, so that offset 0 puts the car over it.
    EXPECT_NEAR(bounds.centre().x, 0.0, 1e-3);
  }
}

}  // namespace
}  // namespace vantrel
