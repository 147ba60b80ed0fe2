#pragma once

// All of the engine's math value types.
#include "AABB.h"
#include "Color.h"
#include "Geometry.h"
#include "Mat4.h"
#include "MathBase.h"
#include "Plane.h"
#include "Quaternion.h"
#include "Ray.h"
#include "Vec2.h"
#include "Vec3.h"
#include "Vec4.h"
