/*
 * Checks that run before letters or outlines change the document: the total face count against the
 * limit, the size texts of a letter's box, and whether each outline group has an outer contour.
 * The functions stand alone, except that checkFaceLimit builds on countFaces.
 */
#include "editor/files/DocumentChecks.h"

#include "base/LanguageTable.h"
#include "base/Numbers.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/LetterModel.h"
#include "geometry/builder/CutOutlines.h"

namespace editor {

int64_t countFaces(const LetterList& letters)
{
    int64_t faces = 0;
    for (const LetterModel& letter : letters.letters)
        faces += static_cast<int64_t>(letter.body.faces.size());
    return faces;
}

bool checkFaceLimit(const LetterList& letters, const LetterModel& candidate, engine::UserMessages& messages)
{
    // Reaching the limit exactly passes: 999,000 faces already in the document plus a 1,000-face
    // candidate make 1,000,000 and are allowed, while one more face is refused.
    const int64_t total = countFaces(letters) + static_cast<int64_t>(candidate.body.faces.size());
    if (total <= kFaceLimit)
        return false;
    messages.showMessage(getText("TIP_WARNING"), getText("MODEL_OUTOF"));
    return true;
}

std::array<std::string, 3> modelSizeTexts(const LetterModel& letter)
{
    const engine::AABB& box = letter.body.getAABB();
    return {base::formatFixed(float(box._max.x - box._min.x), 2), base::formatFixed(float(box._max.y - box._min.y), 2),
            base::formatFixed(float(box._max.z - box._min.z), 2)};
}

bool outlinesValid(const OutlineGroups& groups)
{
    // A single-path group passes without a test; a negative index from findOuterContour means no
    // path encloses the rest.
    for (const Paths& group : groups)
        if (group.size() > 1 && findOuterContour(group) < 0)
            return false;
    return true;
}

} // namespace editor
