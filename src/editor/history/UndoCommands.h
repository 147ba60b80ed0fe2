#pragma once

#include "editor/history/UndoRedoManager.h"
#include "editor/history/UndoSceneHost.h"
#include "editor/history/UndoStepRecorder.h"

#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

#include <vector>

class AppDocument;

// The editor scene's state that a recorded step captures.
struct UndoSceneState {
    int toolMode = ModelUndoRedoData::DEFAULT_TOOL_MODE;
    float outlineScale = 1.0f;
    int selectedIndex = -1;
    float cameraDistance = 350.0f;
    engine::Quaternion cameraRotation;
    engine::Vec3 cameraTarget;
    engine::Mat4 viewMatrix;
};

// The editor scene as the undo and redo commands and the recording procedures use it.
class UndoCommandsHost : public UndoSceneHost {
public:
    virtual UndoSceneState undoSceneState() const = 0;
    virtual void setModified(bool modified) = 0;
    virtual void setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled) = 0;
    // Before a step is applied: resets the sketch node, empties the outline node, clears the selection
    // (clearSelection) and hides the model size panel and the gizmo.
    virtual void prepareForHistoryMove() = 0;
    // Redraws the outline node from polylines given at display scale.
    virtual void drawOutlines(const ContourSet& outlines) = 0;
};

// Records the editor's undo steps and moves through them; the commands record through its recorder side.
class UndoCommands final : public editor::UndoStepRecorder {
public:
    UndoCommands(UndoCommandsHost& scene, AppDocument& document,
                 UndoRedoManager& history = UndoRedoManager::getInstance());

    // The whole current state: outlines, camera and every letter with its geometry. Buttons untouched.
    void pushInitialUndoState();
    void recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode) override;
    void recordLetters(int letterIndex) override;
    // The end of a gizmo drag: outlines and letters with the selected letter's geometry.
    void pushUndoSnapshot();
    // Undo enabled when the cursor is above 0, redo when a later step exists.
    void updateUndoButtons();

    void onBtnUndo();
    void onBtnRedo();

private:
    // Undo enabled after any push, redo as the history allows.
    void updateButtonsAfterPush();
    std::vector<bool> geometryMask(const std::vector<int>& lettersWithGeometry) const;
    std::unique_ptr<ClipPathUndoRedoData> outlineRecord(float outlineScale) const;
    std::unique_ptr<ModelUndoRedoData> letterRecord(const std::vector<int>& lettersWithGeometry, int toolMode) const;
    bool stepHasOutlines(int index) const;
    void moveInHistory(void (UndoRedoManager::*move)(UndoSceneHost&, LetterList&));
    void afterHistoryMove(bool outlinesRestored, float outlineScale);

    UndoCommandsHost& _scene;
    AppDocument& _document;
    UndoRedoManager& _history;
};
