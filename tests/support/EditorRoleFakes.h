/*
 * Do-nothing implementations of the editor scene's three role interfaces, left non-final so a test
 * derives from one and overrides only the calls it checks. Each void call returns at once and each
 * query gives a fixed neutral value. Code under test can then run against a role whose other
 * methods the test never asserts on.
 */
#pragma once

#include "editor/SceneRoles.h"
#include "geometry/LetterModel.h"

#include <string>
#include <vector>

namespace testsupport {

// The editor scene's roles with every call ignored and neutral answers; a test's fake overrides the calls
// it watches.
class NullDesignView : public editor::DesignView {
public:
    void drawOutlines(const ContourSet&) override {}
    void showOutlineView(const editor::OutlineView&) override {}
    void showOutlineSize(const std::string&, const std::string&, editor::OutlineSizeField) override {}
    void setSliderPosition(int) override {}
    void setOutlineCommandsEnabled(bool) override {}
    void setOutlinesValid(bool) override {}
    void updateOuterTopWidgets(bool) override {}
    // Bounds come back as a default Vec4, and the scale is 1 so that scaling by it changes
    // nothing.
    engine::Vec4 outlineBounds() override { return {}; }
    void setOutlineBounds(const engine::Vec4&) override {}
    engine::Vec4 refreshOutlineBounds() override { return {}; }
    float outlineScale() override { return 1.0f; }
    void setDocumentPenWidth(float) override {}
    // Always unmodified: setModified stores nothing, so a later isModified still reads false.
    bool isModified() const override { return false; }
    void setModified(bool) override {}
};

class NullLetterView : public editor::LetterView {
public:
    void addLetterNode(const LetterModel&) override {}
    void addLetterSprites() override {}
    bool isLetterShown(int32_t) override { return false; }
    void removeLetterAnimated(const LetterModel&) override {}
    void letterResized(const LetterModel&) override {}
    // No letter is selected and no pick hits, both answered as -1; setSelectedIndex stores
    // nothing, so the selection never changes.
    int selectedIndex() const override { return -1; }
    void setSelectedIndex(int) override {}
    void showLetterSelected(int, bool) override {}
    void selectImportedLetter(int, const engine::Vec3&) override {}
    int pickLetter(const engine::Vec2&) override { return -1; }
    void placeGizmo(const engine::Vec3&) override {}
    void hideGizmo() override {}
    void detachGizmo(int) override {}
    engine::Size viewSize() const override { return {}; }
    void updateCamera(const engine::Quaternion&) override {}
    int toolMode() const override { return 0; }
    void showModelSize(int) override {}
    void setModelSizeText(int, const std::string&) override {}
    void hideSizePanel() override {}
    void closeMenus() override {}
};

class NullHistoryHost : public editor::HistoryHost {
public:
    void restoreOutlines(const editor::ClipPathUndoRedoData&) override {}
    void restoreView(const editor::ViewDirUndoRedoData&) override {}
    void restoreSketch(const editor::SketchUndoRedoData&) override {}
    void onBtnDragCtrl() override {}
    void setTransformMode(int) override {}
    void applyModelChanges(std::vector<editor::ModelChange>) override {}
    // The undo state is a default-constructed one, and curveEditActive and projectName give false
    // and an empty name whatever was set before.
    editor::UndoSceneState undoSceneState() const override { return {}; }
    void setUndoButtonsEnabled(bool, bool) override {}
    void prepareForHistoryMove() override {}
    bool curveEditActive() const override { return false; }
    void clearDesignView() override {}
    void resetCamera() override {}
    void resetView() override {}
    void setProjectName(const std::string&) override {}
    std::string projectName() const override { return {}; }
    void showBusy(bool) override {}
};

} // namespace testsupport
