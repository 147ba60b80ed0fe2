#pragma once

#include "MathBase.h"

#include <cmath>

namespace engine {

// Two-component float vector with the engine's method names.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const { return (v - *this).length(); }
    float distanceSquared(const Vec2& v) const { return (v - *this).lengthSquared(); }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    Vec2 getPerp() const { return {-y, x}; }

    void normalize();
    Vec2 getNormalized() const;

    // Angle of the vector against the x axis, -pi..pi.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to `other`, -pi..pi.
    float getAngle(const Vec2& other) const;
    // Unsigned angle between two vectors, 0..pi (pi/2 when one is zero).
    static float angle(const Vec2& v1, const Vec2& v2);

    // Complex multiplication: rotates this vector by the angle of `other` and scales by its length.
    Vec2 rotate(const Vec2& other) const { return {x * other.x - y * other.y, x * other.y + y * other.x}; }
    // Rotates about `pivot`, counter-clockwise for positive angles (radians).
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    static Vec2 forAngle(float a) { return {std::cos(a), std::sin(a)}; }

    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }

    // Lines A-B and C-D: false when parallel; else s along A-B and t along C-D at the meeting point.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* s = nullptr,
                                float* t = nullptr);
    // Segment A-B against segment C-D: true when they meet, with `t` the fraction along A-B.
    static bool getSegmentPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* t = nullptr);

    constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Vec2& v) const = default;
    bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

} // namespace engine
