/*
 * Tests whether a triangle list is a closed, outward-wound surface in three passes. The first
 * records every directed edge with its triangle. The second requires each directed edge to have
 * its reverse and merges the two triangles into one piece in Pieces, a union-find over triangle
 * indices. The third sums signed volumes per piece.
 */
#include "features/simulation/closed_surface.h"

#include <array>
#include <cstddef>
#include <map>
#include <numeric>
#include <utility>

namespace vantrel {

namespace {

using Corner = std::array<float, 3>;
using Edge = std::pair<Corner, Corner>;

Corner cornerAt(const std::vector<float>& positions, std::size_t corner) {
  return {positions[3 * corner], positions[3 * corner + 1], positions[3 * corner + 2]};
}

// Six times the signed volume of the tetrahedron from the origin to the triangle.
double signedVolume(const Corner& a, const Corner& b, const Corner& c) {
  // The triple product a · (b × c), in double. For (1,0,0), (0,1,0), (0,0,1) it is 1, positive
  // because those corners run counter-clockwise seen from the side away from the origin.
  return static_cast<double>(a[0]) *
             (static_cast<double>(b[1]) * c[2] - static_cast<double>(b[2]) * c[1]) +
         static_cast<double>(a[1]) *
             (static_cast<double>(b[2]) * c[0] - static_cast<double>(b[0]) * c[2]) +
         static_cast<double>(a[2]) *
             (static_cast<double>(b[0]) * c[1] - static_cast<double>(b[1]) * c[0]);
}

// The pieces the triangles fall into, joined where they share an edge.
class Pieces {
 public:
  explicit Pieces(std::size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  // Path halving: each step points a triangle at its grandparent, which shortens later lookups.
  std::size_t find(std::size_t triangle) {
    while (parent_[triangle] != triangle) {
      parent_[triangle] = parent_[parent_[triangle]];
      triangle = parent_[triangle];
    }
    return triangle;
  }
  void join(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

bool isClosedOutwardSurface(const std::vector<float>& positions) {
  const std::size_t triangles = positions.size() / 9;
  if (triangles == 0) return false;
  // Each edge in the direction a triangle runs along it, and that triangle.
  std::map<Edge, std::size_t> edges;
  for (std::size_t triangle = 0; triangle < triangles; ++triangle) {
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const Edge edge{cornerAt(positions, 3 * triangle + corner),
                      cornerAt(positions, 3 * triangle + (corner + 1) % 3)};
      // A repeated directed edge means two triangles run the same way along it. This also rejects
      // any edge shared by three or more triangles, since two of them must then agree in
      // direction.
      if (!edges.emplace(edge, triangle).second) return false;
    }
  }
  Pieces pieces(triangles);
  for (const auto& [edge, triangle] : edges) {
    const auto opposite = edges.find(Edge{edge.second, edge.first});
    if (opposite == edges.end()) return false;
    pieces.join(triangle, opposite->second);
  }
  std::map<std::size_t, double> volumes;
  for (std::size_t triangle = 0; triangle < triangles; ++triangle) {
    // Summing per piece keeps one outward piece from masking an inside-out one. Over a closed
    // piece the sum is six times its enclosed volume, wherever the origin lies.
    volumes[pieces.find(triangle)] +=
        signedVolume(cornerAt(positions, 3 * triangle), cornerAt(positions, 3 * triangle + 1),
                     cornerAt(positions, 3 * triangle + 2));
  }
  for (const auto& [piece, volume] : volumes) {
    if (!(volume > 0.0)) return false;
  }
  return true;
}

}  // namespace vantrel
