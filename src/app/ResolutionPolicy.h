#pragma once

#include "engine/math/Geometry.h"

// The window's design resolution and the resource sizes that decide the content scale factor.
inline constexpr engine::Size designResolutionSize{1920.0f, 1080.0f};
inline constexpr engine::Size smallResolutionSize{960.0f, 640.0f};
inline constexpr engine::Size mediumResolutionSize{1920.0f, 1080.0f};
inline constexpr engine::Size largeResolutionSize{2048.0f, 1536.0f};

// The resource size for a frame of that height: large above 1080, medium above 640, else small.
engine::Size resourceSizeForFrameHeight(float frameHeight);
// The smaller of the width and height ratios of the resource size to the design resolution.
float contentScaleFactorForFrameHeight(float frameHeight);
