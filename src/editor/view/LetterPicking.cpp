/*
 * Finds the letter that a pick ray hits first. For each visible letter, the ray is tested against
 * the letter's bounding box, then against every allowed triangle of its body mesh. The nearest hit
 * over all letters becomes the pick.
 */
#include "editor/view/LetterPicking.h"

#include "geometry/LetterModel.h"

#include <limits>

namespace editor {

namespace {

// Triangle -1 with the largest float distance means no hit yet, so any real hit replaces it.
struct MeshHit {
    int triangle = -1;
    float distance = std::numeric_limits<float>::max();
};

MeshHit nearestTriangle(const MeshData& mesh, const engine::Ray& ray, const TriangleFilter& mayHit)
{
    MeshHit best;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (mayHit && !mayHit(mesh.faces[f]))
            continue;
        const auto corner = [&](int i) { return mesh.vertices[std::size_t(mesh.faces[f].v[std::size_t(i)])].position; };
        float distance = 0.0f;
        // The strict less-than keeps the earlier triangle when two hits are equally far.
        if (ray.intersects(corner(0), corner(1), corner(2), &distance) && distance < best.distance)
            best = {static_cast<int>(f), distance};
    }
    return best;
}

} // namespace

LetterPick pickLetter(const std::vector<LetterModel>& letters, const engine::Ray& ray,
                      const std::function<bool(std::size_t index)>& isVisible, const TriangleFilter& mayHit)
{
    LetterPick pick;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const MeshData& body = letters[i].body;
        if (!isVisible(i) || !ray.intersects(body.getAABB()))
            continue;
        const MeshHit hit = nearestTriangle(body, ray, mayHit);
        // Only a strictly nearer hit replaces the pick, so on a tie the earlier letter stays.
        if (hit.triangle < 0 || hit.distance >= best)
            continue;
        best = hit.distance;
        pick.letterIndex = static_cast<int>(i);
        pick.triangleIndex = hit.triangle;
        // The distance is truncated toward zero: a hit at 12.9 is stored as 12.
        pick.distance = static_cast<int>(hit.distance);
        // The hit point is rebuilt from the ray as origin plus direction times the float distance.
        pick.point = ray._origin + ray._direction * hit.distance;
        pick.normal = body.faces[std::size_t(hit.triangle)].normal;
    }
    return pick;
}

} // namespace editor
