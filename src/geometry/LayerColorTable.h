#pragma once

#include "engine/math/Color.h"

#include <array>
#include <cstdint>

inline constexpr int COLOUR_BAND_COUNT = 10;

// The colour band table of a two-extruder print: band i ends at fraction[i] of the model height and
// is printed by extruder[i] (1 = left, 0 = right) in colour[i].
struct LayerColorTable {
    int32_t mode = 0;
    float modelHeight = 20.0f;
    std::array<float, COLOUR_BAND_COUNT> fraction;
    std::array<int32_t, COLOUR_BAND_COUNT> extruder;
    std::array<engine::Color4F, COLOUR_BAND_COUNT> colour;
    engine::Color3B leftColour = engine::Color3B::YELLOW;
    engine::Color3B rightColour = engine::Color3B::MAGENTA;

    LayerColorTable();
};
