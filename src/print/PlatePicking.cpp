/*
 * Casts the view ray at the letters on the plate and returns the nearest front-facing triangle it
 * hits, as a letter index, a face index and the distance truncated to an int. When nothing is hit,
 * the default PlatePick is returned.
 */
#include "print/PlatePicking.h"

#include "geometry/LetterModel.h"

#include <limits>

namespace print {

namespace {

// Faces turned away from the eye, or seen edge on, are not hit.
constexpr float FACING_MINIMUM = 0.000001f;

} // namespace

PlatePick pickPlateLetter(const std::vector<LetterModel>& letters, const engine::Ray& ray, const engine::Vec3& towardEye,
                          const std::function<bool(std::size_t index)>& onPlate)
{
    PlatePick pick;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const MeshData& body = letters[i].body;
        // Letters that are not on the plate, or whose bounding box the ray misses, skip the
        // per-face test.
        if (!onPlate(i) || !ray.intersects(body.getAABB()))
            continue;
        for (std::size_t f = 0; f < body.faces.size(); ++f) {
            const MeshFace& face = body.faces[f];
            // A face counts only when its normal points toward the eye by more than
            // FACING_MINIMUM.
            if (face.normal.dot(towardEye) <= FACING_MINIMUM)
                continue;
            const auto corner = [&](std::size_t c) { return body.vertices[std::size_t(face.v[c])].position; };
            float distance = 0.0f;
            if (ray.intersects(corner(0), corner(1), corner(2), &distance) && distance < nearest) {
                nearest = distance;
                pick = {int(i), int(f), int(distance)};
            }
        }
    }
    return pick;
}

} // namespace print
