#pragma once

#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "geometry/OutlinePaths.h"

#include <string>

class LetterModel;

namespace editor {

// What the import, extrude and export commands ask of the editor scene once they changed the document.
class DocumentCommandHost {
public:
    virtual ~DocumentCommandHost() = default;

    // Redraws the outline display from these polylines (an empty set empties it).
    virtual void drawOutlines(const ContourSet& outlines) = 0;
    // (min x, min y, max x, max y) of the new working outlines, unscaled.
    virtual void setOutlineBounds(const engine::Vec4& bounds) = 0;
    // The texts of the outline length and width fields.
    virtual void showOutlineSize(const std::string& length, const std::string& width) = 0;
    virtual void setOutlineCommandsEnabled(bool on) = 0;
    // Keeps the result of the outline validity test for the parameter panel.
    virtual void setOutlinesValid(bool valid) = 0;
    virtual void updateOuterTopWidgets(bool on) = 0;
    virtual void setModified() = 0;
    // Shows a letter that has just joined the document.
    virtual void addLetterNode(const LetterModel& letter) = 0;
    // Selects the letter at this document index with the move tool and puts the gizmo at `centre`.
    virtual void selectImportedLetter(int index, const engine::Vec3& centre) = 0;
};

} // namespace editor
