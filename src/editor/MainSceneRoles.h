/*
 * Declares the single adapter that MainScene gives to its panel, letter-view and history logic,
 * implementing DesignView, LetterView and HistoryHost over the scene's private nodes, widgets and
 * fields. Short members forward inline to a scene method or field. Outline scale and pen width go
 * to the AppDocument singleton rather than to the scene. The shared constants fix the view camera
 * mask, the sketch's drawing style and the size panel's field names, so that every file of the
 * scene draws and looks up alike.
 */
#pragma once

// The editor scene in its roles: one adapter answers what the panel, view, file, history and command logic
// ask of the scene from its nodes and widgets. Its methods are defined beside the scene's topics.
#include "app/AppDocument.h"
#include "editor/MainScene.h"
#include "engine/math/Color.h"
#include "engine/render/Node.h"

#include <array>

namespace editor {

// The camera that draws the editor's 3D view, and every node in that view.
inline constexpr unsigned short kViewCameraMask = static_cast<unsigned short>(engine::CameraFlag::USER1);
// The sketch curve as the view draws it.
inline constexpr float kSketchLineWidth = 10.0f;
// Colours of the sketch line and of its point markers, passed to rebuildVertices together with the
// line width.
inline constexpr engine::Color4B kSketchLineColour(31, 162, 255, 255);
inline constexpr engine::Color4B kSketchMarkerColour(0, 131, 224, 255);
// The model size panel's fields by tag (0, 1, 2).
inline constexpr std::array<const char*, 3> kModelSizeFields = {"TextField_Len", "TextField_w", "TextField_h"};

// Holds the scene by reference and owns nothing; the scene keeps it in _roles, which
// createParamPanel creates.
class MainScene::RoleAdapter final : public DesignView, public LetterView, public HistoryHost {
public:
    explicit RoleAdapter(MainScene& scene) : _scene(scene) {}

    // --- DesignView (MainScenePanel.cpp) ---
    void drawOutlines(const ContourSet& outlines) override { _scene.drawOutlines(outlines); }
    void showOutlineView(const OutlineView& view) override { _scene.showOutlineView(view); }
    void showOutlineSize(const std::string& length, const std::string& width, OutlineSizeField edited) override;
    void setSliderPosition(int position) override;
    void setOutlineCommandsEnabled(bool on) override { _scene.setOutlineCommandsEnabled(on); }
    void setOutlinesValid(bool valid) override;
    void updateOuterTopWidgets(bool on) override { _scene.updateOuterTopWidgets(on); }
    // Returns the cached bounds; refreshOutlineBounds is the member that recomputes them.
    engine::Vec4 outlineBounds() override { return _scene._outlineBounds; }
    void setOutlineBounds(const engine::Vec4& bounds) override { _scene._outlineBounds = bounds; }
    engine::Vec4 refreshOutlineBounds() override;
    // Read from the document, not from the scene.
    float outlineScale() override { return AppDocument::getInstance()->outlineScale; }
    void setDocumentPenWidth(float penWidth) override;
    // Both members read or write the scene's _modified flag, which onModelChanged also sets.
    bool isModified() const override { return _scene._modified; }
    void setModified(bool modified) override { _scene._modified = modified; }

    // --- LetterView (MainSceneView.cpp) ---
    void addLetterNode(const LetterModel& letter) override;
    void addLetterSprites() override { _scene.addDocumentLetters(); }
    // True only when a sprite with this id exists and is visible.
    bool isLetterShown(int32_t letterId) override;
    void removeLetterAnimated(const LetterModel& letter) override;
    void letterResized(const LetterModel& letter) override;
    int selectedIndex() const override { return _scene._selectedIndex; }
    // Sets only the index; the sprites' selected marks are left to showLetterSelected.
    void setSelectedIndex(int index) override { _scene._selectedIndex = index; }
    void showLetterSelected(int index, bool selected) override { _scene.showLetterSelected(index, selected); }
    void selectImportedLetter(int index, const engine::Vec3& centre) override;
    int pickLetter(const engine::Vec2& point) override { return _scene.pickLetter(point); }
    void placeGizmo(const engine::Vec3& position) override { _scene.placeGizmo(position); }
    void hideGizmo() override;
    // Hides the gizmo only if it is attached to this letter, but always detaches it.
    void detachGizmo(int letterIndex) override;
    engine::Size viewSize() const override;
    void updateCamera(const engine::Quaternion& rotation) override { _scene.updateCamera(rotation); }
    int toolMode() const override { return _scene._toolMode; }
    void showModelSize(int index) override { _scene.showModelSize(index); }
    // tag picks the size field: 0, 1 or 2, in kModelSizeFields order.
    void setModelSizeText(int tag, const std::string& text) override;
    void hideSizePanel() override;
    void closeMenus() override { _scene.closeMenus(); }

    // --- HistoryHost (MainSceneHistory.cpp) ---
    void restoreOutlines(const ClipPathUndoRedoData& record) override;
    void restoreView(const ViewDirUndoRedoData& record) override;
    void restoreSketch(const SketchUndoRedoData& record) override;
    void onBtnDragCtrl() override { _scene.onBtnDragCtrl(); }
    void setTransformMode(int mode) override { _scene.setTransformMode(mode); }
    void applyModelChanges(std::vector<ModelChange> changes) override;
    UndoSceneState undoSceneState() const override;
    void setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled) override;
    void prepareForHistoryMove() override;
    bool curveEditActive() const override { return _scene._curveEditMode; }
    void clearDesignView() override;
    void resetCamera() override;
    void resetView() override { _scene.resetView(); }
    void setProjectName(const std::string& name) override { _scene._projectName = name; }
    // Returns a copy of the scene's project name.
    std::string projectName() const override { return _scene._projectName; }
    void showBusy(bool busy) override;

private:
    void replaceSprite(const LetterModel& letter);
    void rebuildSprite(const LetterModel& letter);

    MainScene& _scene;
};

} // namespace editor
