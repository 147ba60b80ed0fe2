#pragma once

#include "Vec2.h"

namespace engine {

// Width and height of a 2D area.
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    static const Size ZERO;
    constexpr bool operator==(const Size& s) const = default;
};

// Axis-aligned 2D rectangle given by its lower-left origin and size.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    static const Rect ZERO;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    // True when the rectangles overlap or touch.
    bool intersectsRect(const Rect& rect) const;
    constexpr bool operator==(const Rect& r) const = default;
};

} // namespace engine
