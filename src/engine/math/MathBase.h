#pragma once

// Shared constants of the engine's math types.
namespace engine {

inline constexpr float MATH_FLOAT_SMALL = 1.0e-37f;
inline constexpr float MATH_TOLERANCE = 2e-37f;
inline constexpr float MATH_EPSILON = 0.000001f;
inline constexpr float MATH_PI = 3.14159265358979323846f;

inline constexpr float degreesToRadians(float degrees) { return degrees * MATH_PI / 180.0f; }

} // namespace engine
