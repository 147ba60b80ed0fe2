#include "print/plate/PlatePicking.h"

#include "editor/view/LetterPicking.h"
#include "geometry/MeshData.h"

namespace print {

namespace {

// Faces turned away from the eye, or seen edge on, are not hit.
constexpr float FACING_MINIMUM = 0.000001f;

} // namespace

PlatePick pickPlateLetter(const std::vector<LetterModel>& letters, const engine::Ray& ray, const engine::Vec3& towardEye,
                          const std::function<bool(std::size_t index)>& onPlate)
{
    const editor::LetterPick hit = editor::pickLetter(
        letters, ray, onPlate, [&](const MeshFace& face) { return face.normal.dot(towardEye) > FACING_MINIMUM; });
    return {hit.letterIndex, hit.triangleIndex, hit.distance};
}

} // namespace print
