/*
 * Picks a resource size from the frame height and derives the content scale factor from it.
 */
#include "ResolutionPolicy.h"

#include <algorithm>

engine::Size resourceSizeForFrameHeight(float frameHeight)
{
    if (frameHeight > mediumResolutionSize.height)
        return largeResolutionSize;
    if (frameHeight > smallResolutionSize.height)
        return mediumResolutionSize;
    return smallResolutionSize;
}

float contentScaleFactorForFrameHeight(float frameHeight)
{
    const engine::Size resource = resourceSizeForFrameHeight(frameHeight);
    // For example, frame height 1200 picks 2048x1536, giving min(2048/1920, 1536/1080) =
    // min(1.067, 1.422) ≈ 1.067.
    return std::min(resource.width / designResolutionSize.width, resource.height / designResolutionSize.height);
}
