#pragma once

#include "editor/history/UndoRecords.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

#include <string>
#include <vector>

namespace editor {

// The editor scene's state that a recorded step captures.
struct UndoSceneState {
    int toolMode = ModelUndoRedoData::DEFAULT_TOOL_MODE;
    int selectedIndex = -1;
    float cameraDistance = 350.0f;
    engine::Quaternion cameraRotation;
    engine::Vec3 cameraTarget;
    engine::Mat4 viewMatrix;
};

// The editor scene as the undo history and the New, Open and Save commands see it when they record, move
// through the steps or replace the design.
class HistoryHost {
public:
    virtual ~HistoryHost() = default;

    // --- Applying a step ---
    // Outlines and outline scale from the record, then the outline display, sizes and commands.
    virtual void restoreOutlines(const ClipPathUndoRedoData& record) = 0;
    // Camera distance, rotation, target and view matrix from the record; the camera is placed at once.
    virtual void restoreView(const ViewDirUndoRedoData& record) = 0;
    virtual void restoreSketch(const SketchUndoRedoData& record) = 0;
    // Selects the sketch-curve drag tool.
    virtual void onBtnDragCtrl() = 0;
    virtual void setTransformMode(int mode) = 0;
    // Removes, adds, replaces or rebuilds the letter nodes as listed.
    virtual void applyModelChanges(std::vector<ModelChange> changes) = 0;

    // --- Recording and moving ---
    virtual UndoSceneState undoSceneState() const = 0;
    virtual void setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled) = 0;
    // Before a step is applied: resets the sketch node, empties the outline node, clears the selection
    // and hides the model size panel and the gizmo.
    virtual void prepareForHistoryMove() = 0;

    // --- Replacing the design ---
    // The sketch-curve drag tool is active.
    virtual bool curveEditActive() const = 0;
    // Removes the letter sprites and the selection, empties the outline node, hides the gizmo, resets the
    // sketch node and the letter colour.
    virtual void clearDesignView() = 0;
    // The start camera (distance 350, target (0, 50, 0), the default rotation), placed at once.
    virtual void resetCamera() = 0;
    virtual void resetView() = 0;
    virtual void setProjectName(const std::string& name) = 0;
    virtual std::string projectName() const = 0;
    // The busy sign over the window while a long step runs on this thread (a project opening), or not.
    virtual void showBusy(bool busy) = 0;
};

} // namespace editor
