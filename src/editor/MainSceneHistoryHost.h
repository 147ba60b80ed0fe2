/*
 * Declares an adapter that answers what ProjectSceneHost asks of MainScene: restoring outlines,
 * view, sketch and letter sprites from undo records, reporting the scene's state for snapshots,
 * and clearing or resetting the design view. Most members forward inline to a scene method or read
 * and write a scene field. Others, such as restoreSketch and applyModelChanges, are only declared
 * here. It holds the scene by reference and owns nothing, so it must not outlive the scene.
 */
#pragma once

// The editor scene as the undo history and the New, Open and Save commands see it.
#include "editor/MainScene.h"
#include "editor/panel/ParamPanel.h"
#include "editor/files/ProjectCommands.h"
#include "editor/history/UndoCommands.h"

#include "engine/platform/DesktopPorts.h"

class MainScene::HistoryHost final : public ProjectSceneHost {
public:
    explicit HistoryHost(MainScene& scene) : _scene(scene) {}

    void restoreOutlines(const ClipPathUndoRedoData& record) override;
    void restoreView(const ViewDirUndoRedoData& record) override;
    void restoreSketch(const SketchUndoRedoData& record) override;
    void onBtnDragCtrl() override;
    void setTransformMode(int mode) override { _scene.setTransformMode(mode); }
    void applyModelChanges(std::vector<ModelChange> changes) override;

    UndoSceneState undoSceneState() const override;
    // Sets the flag to the given value, unlike FilesHost, whose setModified only ever sets it to
    // true.
    void setModified(bool modified) override { _scene.modified = modified; }
    void setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled) override;
    void prepareForHistoryMove() override;
    void drawOutlines(const ContourSet& outlines) override { _scene.drawOutlines(outlines); }

    bool isModified() const override { return _scene.modified; }
    bool curveEditActive() const override { return _scene.curveEditMode; }
    void closeMenus() override { _scene.closeMenus(); }
    void hideSizePanel() override;
    void clearDesignView() override;
    void setOutlineCommandsEnabled(bool enabled) override { _scene.setOutlineCommandsEnabled(enabled); }
    void updateOuterTopWidgets(bool on) override { _scene.updateOuterTopWidgets(on); }
    void resetCamera() override;
    void resetView() override { _scene.resetView(); }
    void showOutlineView(const OutlineView& view) override { _scene.showOutlineView(view); }
    void addLetterSprites() override { _scene.addDocumentLetters(); }
    void setProjectName(const std::string& name) override { _scene.projectName = name; }

private:
    void replaceSprite(const LetterModel& letter);
    void rebuildSprite(const LetterModel& letter);

    // Bound once in the constructor; every member acts on this scene.
    MainScene& _scene;
};
