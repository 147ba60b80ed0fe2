#pragma once

#include "GizmoGeometry.h"

#include "engine/math/AABB.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <optional>
#include <string>

// The arithmetic of gizmo drags and arrow-key nudges.

namespace gizmo {

enum MoveKind { MOVE_X = 0, MOVE_Y = 1, MOVE_XY = 3, MOVE_YZ = 4, MOVE_XZ = 5 };
enum ScaleKind { SCALE_X = 0, SCALE_Y = 1, SCALE_Z = 2, SCALE_UNIFORM = 3 };

// Engine key codes of the arrow keys.
enum ArrowKey { KEY_LEFT = 26, KEY_RIGHT = 27, KEY_UP = 28, KEY_DOWN = 29 };

// Offset of one move step d (world) seen along viewDirection. An axis move keeps |d| with the sign of
// d along the axis and undoes the foreshortening of a slanted axis; empty when the axis points along the
// view.
std::optional<engine::Vec3> moveStepOffset(int kind, const engine::Vec3& d, const engine::Vec3& viewDirection);

// Angle between two vectors: pi/2 when either is (nearly) zero, else acos of the clamped cosine.
float angleBetween(const engine::Vec3& a, const engine::Vec3& b);

// centre + the first ring point within half a degree of the direction from centre to p; p when none is.
engine::Vec3 ringPointTowards(const RingPoints& ring, const engine::Vec3& centre, const engine::Vec3& p);

// Signed turn about +z from one direction (from the centre) to another.
float rotationStep(const engine::Vec3& fromDirection, const engine::Vec3& toDirection);
// Brings an accumulated angle back by a full turn once it reaches +-2 pi.
float wrapRotation(float angle);
// Read-out of an angle in whole degrees.
std::string degreesText(float radians);

// One scale step. d is the world step, touchDelta the step in view pixels (y down), extents the body
// box size; the drag speed follows the camera's distance from the gizmo centre.
struct ScaleStep {
    int kind = SCALE_UNIFORM;
    engine::Vec3 d;
    engine::Vec2 touchDelta;
    engine::Vec3 viewDirection{0.0f, 0.0f, -1.0f};
    float cameraDistance = 1.0f;
    engine::Vec3 extents;
};
// Scale factor of the step, kept within [0.5, 2]; empty when a size limit refuses it (shrinking an
// extent below 10 or growing it above 3500 along an axis; below 5 or above 3200 for the smallest extent
// uniformly).
std::optional<float> scaleStepFactor(const ScaleStep& step);
// Scale matrix of a kind: the axis by f, or all three for the uniform kind.
engine::Mat4 scaleMatrix(int kind, float f);

// Offset of an arrow-key nudge of the given step; empty for any other key.
std::optional<engine::Vec3> arrowKeyOffset(int keyCode, float step);
// In the print workspace: a body within 0.1 of the plate edge it moves towards lands on that edge.
engine::Vec3 stopAtPlateEdge(int keyCode, const engine::Vec3& offset, const engine::AABB& body, float plateWidth,
                             float plateDepth);

} // namespace gizmo
