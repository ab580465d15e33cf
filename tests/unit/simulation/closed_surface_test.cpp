/*
 * Checks that isClosedOutwardSurface accepts a flat triangle position list only when it forms
 * closed solids whose faces wind counter-clockwise seen from outside. Open surfaces, reversed or
 * duplicated faces, gaps and corners lying on another face's edge are rejected. Every material
 * mesh of both packaged models must pass.
 */
#include "features/simulation/closed_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "features/simulation/board_model.h"
#include "features/simulation/simulation_model_asset.h"

namespace vantrel {
namespace {

using Point = std::array<float, 3>;
using Triangle = std::array<Point, 3>;

// A tetrahedron with its corner at `at`, its faces counter-clockwise seen from outside.
std::vector<Triangle> tetrahedron(Point at) {
  const Point o = at;
  const Point x{at[0] + 1, at[1], at[2]};
  const Point y{at[0], at[1] + 1, at[2]};
  const Point z{at[0], at[1], at[2] + 1};
  // With this winding each normal points out of the solid: for {o, y, x}, (y - o) × (x - o) =
  // (0,1,0) × (1,0,0) = (0,0,-1), which points away from the body lying above z = 0.
  return {{o, y, x}, {o, x, z}, {o, z, y}, {x, y, z}};
}

// Swapping two corners reverses the winding, so every normal points inward.
std::vector<Triangle> turnedInside(std::vector<Triangle> triangles) {
  for (Triangle& triangle : triangles)
    std::swap(triangle[1], triangle[2]);
  return triangles;
}

std::vector<Triangle> joined(std::vector<Triangle> a, const std::vector<Triangle>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Flattens to x, y, z for each corner, which is nine floats per triangle.
std::vector<float> positionsOf(const std::vector<Triangle>& triangles) {
  std::vector<float> positions;
  for (const Triangle& triangle : triangles) {
    for (const Point& corner : triangle)
      positions.insert(positions.end(), corner.begin(), corner.end());
  }
  return positions;
}

std::string readSourceFile(const std::string& path) {
  std::ifstream file(std::string(VANTREL_SOURCE_DIR) + "/client/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ClosedSurface, TellsSolidsSeenFromOutsideFromEverythingElse) {
  const std::vector<Triangle> solid = tetrahedron({0, 0, 0});
  std::vector<Triangle> oneTurned = solid;
  // Only the far face is reversed.
  std::swap(oneTurned[3][1], oneTurned[3][2]);
  // The far face in three around a corner inside it, and with that corner on one of its edges.
  const Point x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const Point centre{1.0f / 3, 1.0f / 3, 1.0f / 3};
  // The far face x-y-z is replaced by three triangles meeting at its centroid; their outer edges
  // still pair with the neighbouring faces.
  std::vector<Triangle> split(solid.begin(), solid.end() - 1);
  split.insert(split.end(), {{x, y, centre}, {y, z, centre}, {z, x, centre}});
  std::vector<Triangle> torn = split;
  // Moving one centroid corner slightly leaves it apart from the other two triangles, so a sliver
  // of the face is open.
  torn.back()[2] = Point{0.3334f, 1.0f / 3, 1.0f / 3};
  const Point onEdge{0, 0.5f, 0.5f};
  std::vector<Triangle> cornerOnEdge(solid.begin(), solid.end() - 1);
  // The far face is split at the midpoint of edge y-z, so the whole edge z-y of face {o, z, y}
  // meets two half-length edges instead of a single match.
  cornerOnEdge.insert(cornerOnEdge.end(), {{x, y, onEdge}, {x, onEdge, z}});
  const struct {
    const char* name;
    std::vector<Triangle> triangles;
    bool closed;
  } cases[] = {
      {"a tetrahedron", solid, true},
      {"two apart", joined(solid, tetrahedron({3, 0, 0})), true},
      {"a face cut in three", split, true},
      {"nothing", {}, false},
      {"a face missing", {solid.begin(), solid.end() - 1}, false},
      {"a face turned", oneTurned, false},
      {"turned inside out", turnedInside(solid), false},
      {"one of two inside out", joined(solid, turnedInside(tetrahedron({3, 0, 0}))), false},
      {"a face twice", joined(solid, {solid[0]}), false},
      {"the same solid twice", joined(solid, solid), false},
      {"a gap inside a face", torn, false},
      {"a corner on another's edge", cornerOnEdge, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isClosedOutwardSurface(positionsOf(c.triangles)), c.closed) << c.name;
  }
}

TEST(ClosedSurface, EveryPartOfThePackagedModelsIsClosed) {
  for (const auto type : {DeviceBoardType::straight, DeviceBoardType::curved}) {
    const std::string name = *simulationModelAssetName(type, 66);
    const BoardModel model = loadBoardModel(readSourceFile(simulationModelMaterialPath(name)),
                                            readSourceFile(simulationModelMeshPath(name)));
    for (const ModelMesh& mesh : model.meshes) {
      // Every material mesh is checked on its own, not just the model as a whole.
      EXPECT_TRUE(isClosedOutwardSurface(mesh.positions)) << name << " " << mesh.material.name;
    }
  }
}

}  // namespace
}  // namespace vantrel
