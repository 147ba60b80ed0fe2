/*
 * Declares a four-component float vector, built from components or from a Vec3 plus w, with dot
 * product, length and componentwise arithmetic.
 */
#pragma once

#include "Vec3.h"

namespace engine {

// Four-component float vector (homogeneous points and colours in shaders).
class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // w = 1 marks a point and w = 0 a direction, as Mat4's transforms expect.
    constexpr Vec4(const Vec3& v, float ww) : x(v.x), y(v.y), z(v.z), w(ww) {}

    Vec3 xyz() const { return {x, y, z}; }
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    // The length covers all four components, w included.
    float length() const { return std::sqrt(dot(*this)); }

    constexpr Vec4 operator+(const Vec4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr Vec4 operator-(const Vec4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4& v) const = default;
};

} // namespace engine
