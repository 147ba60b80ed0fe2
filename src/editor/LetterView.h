#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <string>

class LetterModel;

namespace editor {

// The editor scene's letters in 3D as the view's gestures and the letter, file and project commands see
// them: the letter sprites, the selection and the gizmo, the camera and the tool, the model size panel and
// the menus.
class LetterView {
public:
    virtual ~LetterView() = default;

    // --- Letter sprites ---
    // Shows a letter that has just joined the document.
    virtual void addLetterNode(const LetterModel& letter) = 0;
    // One letter sprite per document letter.
    virtual void addLetterSprites() = 0;
    // Whether the letter's sprite exists and is visible.
    virtual bool isLetterShown(int32_t letterId) = 0;
    // Shrinks, spins and moves the letter's sprite away and then removes it. The sprite's removal, at the
    // end of the animation or when it is cut short, clears the document's busy flag.
    virtual void removeLetterAnimated(const LetterModel& letter) = 0;
    // The letter's geometry changed: refresh its sprite's mesh and colours and show its sizes.
    virtual void letterResized(const LetterModel& letter) = 0;

    // --- Selection and gizmo ---
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
    // Draws letter `index` with or without the selection outline (a letter without a sprite is skipped).
    virtual void showLetterSelected(int index, bool selected) = 0;
    // Selects the letter at this document index with the move tool and puts the gizmo at `centre`.
    virtual void selectImportedLetter(int index, const engine::Vec3& centre) = 0;
    // Index of the letter under a view point, or -1.
    virtual int pickLetter(const engine::Vec2& point) = 0;
    virtual void placeGizmo(const engine::Vec3& position) = 0;
    virtual void hideGizmo() = 0;
    // Hides the gizmo when it is attached to the letter at letterIndex; afterwards it is attached to none.
    virtual void detachGizmo(int letterIndex) = 0;

    // --- Camera and tool ---
    // Width and height of the 3D view in pixels.
    virtual engine::Size viewSize() const = 0;
    // Places the camera along the rotation at once.
    virtual void updateCamera(const engine::Quaternion& rotation) = 0;
    virtual int toolMode() const = 0;

    // --- Panels and menus ---
    virtual void showModelSize(int index) = 0;
    // Writes a model size field (tags 0, 1, 2: TextField_Len, TextField_w, TextField_h).
    virtual void setModelSizeText(int tag, const std::string& text) = 0;
    virtual void hideSizePanel() = 0;
    virtual void closeMenus() = 0;
};

} // namespace editor
