#pragma once

#include "Vec3.h"

namespace engine {

// Rotation quaternion (x, y, z imaginary, w real) with the engine's method names.
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // Rotation by `angle` radians about `axis` (normalised here).
    Quaternion(const Vec3& axis, float angle);

    static const Quaternion& identity();

    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    void normalize();
    Quaternion getNormalized() const;
    bool inverse();
    Quaternion getInversed() const;
    void multiply(const Quaternion& q) { *this = *this * q; }

    // Linear interpolation of the components, normalised; t in [0, 1].
    static Quaternion lerp(const Quaternion& q1, const Quaternion& q2, float t);

    Quaternion operator*(const Quaternion& q) const;
    Vec3 operator*(const Vec3& v) const;
    constexpr bool operator==(const Quaternion& q) const = default;
};

} // namespace engine
