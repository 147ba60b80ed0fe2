/*
 * Declares the three-component float vector with value arithmetic, dot and cross products,
 * normalisation, angle and axis-rotation helpers, and named constants defined in Vec3.cpp.
 */
#pragma once

#include "MathBase.h"

#include <cmath>

namespace engine {

// Three-component float vector with the engine's method names.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;

    float length() const { return std::sqrt(lengthSquared()); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const { return (v - *this).length(); }
    // Skips the square root, so it is enough for comparing distances.
    float distanceSquared(const Vec3& v) const { return (v - *this).lengthSquared(); }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& a, const Vec3& b) { return a.dot(b); }
    // The product is built in full before it is assigned, so v may be this vector itself.
    void cross(const Vec3& v) { *this = cross(*this, v); }
    static Vec3 cross(const Vec3& a, const Vec3& b)
    {
        // Right-handed: cross(UNIT_X, UNIT_Y) gives (0*0 − 0*1, 0*0 − 1*0, 1*1 − 0*0) = (0,0,1) =
        // UNIT_Z.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    void normalize();
    Vec3 getNormalized() const;

    // Unsigned angle between two vectors, 0..pi; pi/2 when either is zero, never NaN.
    static float angle(const Vec3& v1, const Vec3& v2);

    // Right-handed rotations in place about the coordinate axes (radians).
    Vec3& RotateX(float angle);
    Vec3& RotateY(float angle);
    Vec3& RotateZ(float angle);

    // alpha 0 gives this vector and 1 gives target; alpha 0.5 between (0,0,0) and (2,4,6) gives
    // (1,2,3), and values outside [0,1] extrapolate.
    Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }

    constexpr Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Float division by s = 0 gives infinite or NaN components.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vec3& operator-=(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Compares the components exactly, so values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec3& v) const = default;
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

} // namespace engine
