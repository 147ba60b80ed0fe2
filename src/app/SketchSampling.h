#pragma once

#include "geometry/CSpline.h"

#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <array>
#include <vector>

// Adaptive sampling of the editor's sketch curve and the vertex layout of its line strip and point discs.

namespace sketch {

constexpr int DISC_SEGMENTS = 36;
constexpr int DISC_VERTICES = 3 * DISC_SEGMENTS;

using Piece = std::vector<engine::Vec3>;

// Sampled curve, one point list per segment. Two points give one straight piece, types 0 and 3 a closed
// polygon of straight pieces; smooth types get more samples on longer segments and a higher tension
// next to short neighbours and sharp corners. Fewer than two points, or points that all coincide,
// give no pieces.
std::vector<Piece> samplePieces(const CSpline& curve);

// The points of a line strip through every piece, shared end points once.
std::vector<engine::Vec3> lineStripPoints(const std::vector<Piece>& pieces);

// cos and sin of 0, 10, ..., 350 degrees.
const std::array<engine::Vec2, DISC_SEGMENTS>& circleTable();

// Triangles (rim i, rim i + 1, centre) of a disc; the disc is drawn in the xy plane of the camera whose
// camera-to-world transform is given (the inverse of its view matrix), so that it faces the camera.
std::array<engine::Vec3, DISC_VERTICES> discTriangles(const engine::Vec3& centre, float radius,
                                                      const engine::Mat4& cameraToWorld);

} // namespace sketch
