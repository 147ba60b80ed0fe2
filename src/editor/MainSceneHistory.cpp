// MainScene: the undo history (recording, undo and redo, applying a step) and New, Open and Save, and the
// scene as the history host of its logic.
#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/MySprite3D.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "editor/SwitchablePorts.h"
#include "editor/files/NewLetters.h"
#include "editor/files/ProjectCommands.h"
#include "editor/history/UndoCommands.h"
#include "editor/view/TransformModes.h"
#include "engine/ui/Layout.h"

#include <QGuiApplication>
#include <QPushButton>

namespace editor {
namespace {

// A replaced letter sprite is renamed and retagged before it leaves, so a lookup by id finds only the new one.
constexpr int kReplacedSpriteTag = 10000;

AppDocument& document() { return *AppDocument::getInstance(); }

// Linear search over the document's letters by id; returns nullptr when no letter has it, which
// applyModelChanges treats as nothing to add, replace or rebuild.
const LetterModel* letterWithId(int32_t id)
{
    for (const LetterModel& letter : document().letters.letters)
        if (letter.id == id)
            return &letter;
    return nullptr;
}

} // namespace

// --- Commands and bindings ---

void MainScene::createHistory()
{
    // Both objects need _roles and _userPorts, so createParamPanel must run first; ProjectCommands
    // takes the undo commands, so they are made before it.
    _undoCommands = std::make_unique<UndoCommands>(*_roles, *_roles, document());
    _projectCommands = std::make_unique<ProjectCommands>(SceneRoles{*_roles, *_roles, *_roles}, *_undoCommands,
                                                         document(), *_userPorts, *_userPorts);
}

void MainScene::bindHistory()
{
    auto* more = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    bindButton(more, "BtnNew", &MainScene::onBtnNew);
    bindButton(more, "BtnOpen", &MainScene::onBtnOpen);
    bindButton(more, "BtnSave", &MainScene::onBtnSave);

    // The history outlives the scene: a scene back from printing continues it.
    _undoCommands->updateUndoButtons();
    // Only a fresh editor pushes an initial state; on return from printing, the kept history keeps
    // its own first state.
    if (!document().returnedFromPrint)
        _undoCommands->pushInitialUndoState();
}

// The undo commands are the recorder that the file and extrude commands are given; valid only
// after createHistory.
UndoStepRecorder& MainScene::undoRecorder() { return *_undoCommands; }

void MainScene::pushUndoSnapshot() { _undoCommands->pushUndoSnapshot(); }

void MainScene::onBtnUndo() { _undoCommands->onBtnUndo(); }

void MainScene::onBtnRedo() { _undoCommands->onBtnRedo(); }

void MainScene::onBtnNew() { _projectCommands->onBtnNew(); }

void MainScene::onBtnOpen() { _projectCommands->onBtnOpen(); }

void MainScene::onBtnSave() { _projectCommands->onBtnSave(); }

// Returns what the project commands decide, so closing can be refused.
bool MainScene::mayCloseWindow() { return _projectCommands->confirmClose(); }

// --- Applying a step ---

void MainScene::RoleAdapter::restoreOutlines(const ClipPathUndoRedoData& record)
{
    // restoreOutlineState derives the whole outline view from the record and the document; showing
    // it also refreshes bounds, size fields and validity.
    _scene.showOutlineView(restoreOutlineState(record, document()));
}

void MainScene::RoleAdapter::restoreView(const ViewDirUndoRedoData& record)
{
    // All four camera fields are copied before updateCamera, which places the camera from them and
    // moves the gizmo to the selection.
    EditorCamera& camera = _scene._viewCamera;
    camera.cameraDistance = record.cameraDistance;
    camera.cameraRotation = record.cameraRotation;
    camera.cameraTarget = record.cameraTarget;
    camera.viewMatrix = record.viewMatrix;
    _scene.updateCamera(camera.cameraRotation);
}

// The sign shows at once, over every window of the program, while the step keeps this thread.
void MainScene::RoleAdapter::showBusy(bool busy)
{
    // Each busy(true) must be matched by one busy(false): Qt keeps override cursors on a stack,
    // and an unmatched set leaves the busy cursor showing.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainScene::RoleAdapter::restoreSketch(const SketchUndoRedoData& record)
{
    SketchSpline& sketch = *_scene._sketchNode;
    // The sketch is cleared before the recorded curve is loaded; then its points are built and its
    // vertices made with the view's line width and colours.
    sketch.reset();
    sketch.curve = record.curve;
    sketch.restoreToolMode = record.toolMode;
    sketch.buildFromPoints();
    sketch.rebuildVertices(kSketchLineWidth, kSketchLineColour, kSketchMarkerColour);
    _scene._viewCamera.targetRotation = record.rotationTarget;
    // End points are written to the document only if the step recorded them; otherwise the
    // document keeps its current ones.
    if (record.endPointsSet) {
        document().sketchStart = record.startPoint;
        document().sketchEnd = record.endPoint;
    }
    document().sketchSpline = record.curve;
    // A curve with points reopens curve editing in the sketch tool; an empty curve leaves editing
    // off and restores the recorded tool mode, for example TOOL_MOVE.
    const bool hasPoints = !record.curve.points.empty();
    _scene._curveEditMode = hasPoints;
    _scene._toolMode = hasPoints ? TOOL_SKETCH : record.toolMode;
}

void MainScene::RoleAdapter::applyModelChanges(std::vector<ModelChange> changes)
{
    // Changes apply in order; REMOVE works by the sprite's tag even when the letter is no longer
    // in the document, while ADD, REPLACE and REBUILD need the letter and skip the change when it
    // is missing.
    for (const ModelChange& change : changes) {
        const LetterModel* letter = letterWithId(change.id);
        switch (change.op) {
        case ModelChange::REMOVE:
            _scene._letterNode->removeChildByTag(change.id, true);
            break;
        case ModelChange::ADD:
            if (letter)
                _scene._letterNode->addModel(*letter);
            break;
        case ModelChange::REPLACE:
            if (letter)
                replaceSprite(*letter);
            break;
        case ModelChange::REBUILD:
            if (letter)
                rebuildSprite(*letter);
            break;
        default:
            break;
        }
    }
    // Applied once after the loop, so every newly added sprite and its children draw with the view
    // camera.
    _scene._letterNode->setCameraMask(kViewCameraMask, true);
}

void MainScene::RoleAdapter::replaceSprite(const LetterModel& letter)
{
    // With no sprite under this id, the letter is simply added.
    if (engine::Node* old = _scene._letterNode->getChildByTag(letter.id)) {
        old->setTag(kReplacedSpriteTag);
        old->setName("del");
        old->setVisible(false);
        old->removeFromParent();
    }
    _scene._letterNode->addModel(letter);
}

void MainScene::RoleAdapter::rebuildSprite(const LetterModel& letter)
{
    auto* sprite = dynamic_cast<engine::MySprite3D*>(_scene._letterNode->getChildByTag(letter.id));
    // Nothing happens when no child has the id or the child is not a MySprite3D.
    if (!sprite)
        return;
    sprite->setVisible(false);
    sprite->rebuildFromModel(letter);
    sprite->setVisible(true);
}

// --- What the history reads and changes ---

UndoSceneState MainScene::RoleAdapter::undoSceneState() const
{
    // A snapshot of the tool, selection and camera for the history to read.
    UndoSceneState state;
    state.toolMode = _scene._toolMode;
    state.selectedIndex = _scene._selectedIndex;
    state.cameraDistance = _scene._viewCamera.cameraDistance;
    state.cameraRotation = _scene._viewCamera.cameraRotation;
    state.cameraTarget = _scene._viewCamera.cameraTarget;
    state.viewMatrix = _scene._viewCamera.viewMatrix;
    return state;
}

void MainScene::RoleAdapter::setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled)
{
    _scene._btnUndo->setEnabled(undoEnabled);
    _scene._btnRedo->setEnabled(redoEnabled);
}

void MainScene::RoleAdapter::prepareForHistoryMove()
{
    // Clears the sketch, outlines, selection, size panel and gizmo, so nothing from the current
    // state shows over the step being applied.
    _scene._sketchNode->reset();
    _scene.drawOutlines({});
    _scene.clearSelection();
    hideSizePanel();
    _scene._gizmo->setVisible(false);
}

void MainScene::RoleAdapter::clearDesignView()
{
    _scene.clearSelection();
    // Unlike prepareForHistoryMove, this also removes every letter sprite and resets the letter
    // colour to its default.
    _scene._letterNode->clearModels();
    _scene.drawOutlines({});
    _scene._gizmo->setVisible(false);
    _scene._sketchNode->reset();
    _scene._letterColor = kLetterColour;
}

void MainScene::RoleAdapter::resetCamera()
{
    EditorCamera& camera = _scene._viewCamera;
    camera.cameraDistance = EditorCamera::START_DISTANCE;
    camera.cameraTarget = EditorCamera::startTarget();
    camera.targetRotation = EditorCamera::defaultViewRotation();
    // The pinch reference distance is reset along with the distance, and the camera is placed from
    // the default rotation.
    camera.pinchRefDistance = EditorCamera::START_DISTANCE;
    _scene.updateCamera(camera.targetRotation);
}

} // namespace editor
