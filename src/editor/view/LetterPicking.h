#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

#include <cstddef>
#include <functional>
#include <vector>

class LetterModel;
struct MeshFace;

namespace editor {

// The letter under a pick ray: its index, the hit triangle of its body mesh, the hit distance truncated
// to whole millimetres, the hit point and the triangle's normal. Index -1 when nothing was hit.
struct LetterPick {
    int letterIndex = -1;
    int triangleIndex = -1;
    int distance = 0;
    engine::Vec3 point;
    engine::Vec3 normal;
};

// Whether a triangle of a body may be hit at all; every triangle when the filter is empty.
using TriangleFilter = std::function<bool(const MeshFace& face)>;

// The visible letter whose body mesh the ray hits nearest to its origin; a letter's box is tested before
// its triangles. On equal distances the earlier letter wins.
LetterPick pickLetter(const std::vector<LetterModel>& letters, const engine::Ray& ray,
                      const std::function<bool(std::size_t index)>& isVisible, const TriangleFilter& mayHit = {});

} // namespace editor
