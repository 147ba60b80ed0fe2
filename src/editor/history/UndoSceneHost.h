#pragma once

#include "editor/history/UndoRecords.h"

#include <vector>

// The editor scene as the undo history sees it when it applies a step.
class UndoSceneHost {
public:
    virtual ~UndoSceneHost() = default;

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
};
