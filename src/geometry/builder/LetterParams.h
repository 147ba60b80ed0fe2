#pragma once

#include "geometry/LayerColorTable.h"

#include "engine/math/Vec4.h"

#include <cstdint>

// Top finishes of a letter.
inline constexpr int32_t TOP_NONE = -1; // ring cap
inline constexpr int32_t TOP_STEP = 0;
inline constexpr int32_t TOP_FILL = 1;
inline constexpr int32_t TOP_FILLET = 2;
inline constexpr int32_t TOP_BUMP = 3;
inline constexpr int32_t TOP_CURVED = 4;
// Bottom finishes of a letter.
inline constexpr int32_t BOTTOM_NONE = -1; // ring cap
inline constexpr int32_t BOTTOM_FILL = 0;
inline constexpr int32_t BOTTOM_WIDEN = 1;
inline constexpr int32_t BOTTOM_STEP = 2;

// Walls at least this many pen widths wide are built as rings (an outer and an inner face a band apart) and
// reach the slicer as ring records; narrower walls are built, and handed to the slicer, as their faces alone.
inline constexpr double kRingWallRatio = 1.3;
inline constexpr float kRingWallRatioF = static_cast<float>(kRingWallRatio);

// How a letter is constructed: lengths in millimetres, angles in degrees. Filled by the parameter panel.
struct LetterParams {
    int32_t arcMode = 0;
    float charHeight = 20.0f;
    float wallWidth = 1.0f;
    float topStepWidth = 2.4f;
    // A negative value switches the top finish off for the build.
    float topStepHeight = 2.0f;
    float leanAngle = 1.0f;
    // Height of the straight zone of leaning walls.
    float leanDistance = 0.0f;
    float bottomFillHeight = 2.0f;
    // Thickness of the fill top, fillet radius, rise of the curved top.
    float topFillHeight = 2.0f;
    float penWidth = 0.8f;
    float bottomWiden = 1.2f;
    // A negative value switches the bottom finish off for the build.
    float bottomStepHeight = 0.0f;
    float bottomStepWidth = 0.0f;
    // Extra height of the outermost contour.
    float outestHeight = 0.0f;
    float bumpHeight = 1.0f;
    float arcDepth = 0.0f;
    float arcMargin = 0.0f;
    int32_t topMode = TOP_NONE;
    int32_t bottomMode = BOTTOM_NONE;
    // Colour mode of the parameter panel; carried only.
    int32_t colourMode = 0;
    // 1 selects the first form of the step top and step bottom, other values the alternative form.
    int32_t variant = 1;
    bool widenOutward = true;
    // Set by the panel for step and fillet tops; carried only.
    bool topStepOrFillet = false;
    bool leanOn = false;
    // With lean: the bottom keeps the outline and the top is offset; without, the other way round.
    bool leanPlacement = false;
    bool supportPlate = false;
    bool bottomStepOn = false;
    LayerColorTable colorTable;
    // (min x, min y, max x, max y) of the working outlines in mm.
    engine::Vec4 outlineBounds;
};
