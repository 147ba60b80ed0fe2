/*
 * Converts between byte and float colours and defines the named constants. Byte to float divides
 * by 255. Float to byte multiplies by 255 and truncates, so 0.5 becomes 127 and comes back as
 * about 0.498. A Color3B turned into a Color4F is opaque.
 */
#include "Color.h"

namespace engine {

// Truncates, not rounds: 0.999 × 255 = 254.7 gives 254.
Color4B::Color4B(const Color4F& c)
    : r(static_cast<uint8_t>(c.r * 255)), g(static_cast<uint8_t>(c.g * 255)), b(static_cast<uint8_t>(c.b * 255)),
      a(static_cast<uint8_t>(c.a * 255))
{
}

// No alpha in the source, so alpha is set fully opaque.
Color4F::Color4F(const Color3B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(1.0f) {}

Color4F::Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
// 127 is 0.5 × 255 truncated, matching Color4F::ORANGE through the converting constructor.
const Color3B Color3B::ORANGE(255, 127, 0);
// 166 is 0.65 × 255 = 165.75 rounded, while Color4B(Color4F::GRAY) truncates to 165.
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

// Float channels of the same named colours, alpha 1.
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

} // namespace engine
