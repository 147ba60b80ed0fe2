#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

#include <cstddef>
#include <functional>
#include <vector>

class LetterModel;

namespace print {

// The letter and the face of its body under a pick ray, and the hit distance truncated to whole
// millimetres; model and face -1 when nothing was hit.
struct PlatePick {
    int model = -1;
    int face = -1;
    int distance = 0;
};

// The nearest hit of the ray on a face that turns toward the eye (its normal's dot product with `towardEye`
// above 0.000001), over the letters on the plate; a letter's box is tested before its faces.
PlatePick pickPlateLetter(const std::vector<LetterModel>& letters, const engine::Ray& ray, const engine::Vec3& towardEye,
                          const std::function<bool(std::size_t index)>& onPlate);

} // namespace print
