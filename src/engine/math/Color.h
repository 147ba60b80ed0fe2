/*
 * Declares three colour value types: byte RGB, byte RGBA and float RGBA. Conversions between them
 * are only explicit constructors. The defaulted == compares each channel.
 */
#pragma once

#include <cstdint>

namespace engine {

// Forward declarations let Color4B and Color4F name each other in their constructors.
struct Color4B;
struct Color4F;

// Colour with byte channels, no alpha.
struct Color3B {
    // Default construction gives black.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Memberwise comparison of r, g and b (C++20 defaulted ==).
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Colour with byte channels and alpha.
struct Color4B {
    // Zero default channels give transparent black (alpha 0).
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Keeps the RGB bytes and adds the given alpha.
    constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    // Channels times 255, truncated.
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B&) const = default;

    static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Colour with float channels in [0, 1].
struct Color4F {
    // Zero default channels give transparent black (alpha 0).
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Alpha becomes 1.
    explicit Color4F(const Color3B& c);
    explicit Color4F(const Color4B& c);
    constexpr bool operator==(const Color4F&) const = default;

    static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

} // namespace engine
