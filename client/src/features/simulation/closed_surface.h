#pragma once

#include <vector>

namespace vantrel {

// Whether the triangles (x, y, z per corner, three corners a triangle) bound solids seen only from
// outside: every edge is shared by exactly two triangles that run along it in opposite directions,
// and each connected piece winds its corners counter-clockwise seen from outside (it encloses a
// positive volume). Corners meet only where their coordinates are equal. A surface like that hides
// every triangle facing away from the eye behind one facing it, so those need not be drawn.
bool isClosedOutwardSurface(const std::vector<float>& positions);

}  // namespace vantrel
