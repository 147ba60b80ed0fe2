// MainScene: the undo history (recording, undo and redo, applying a step) and New, Open and Save.
#include "editor/MainSceneHistoryHost.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/MySprite3D.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "editor/files/DocumentChecks.h"
#include "editor/view/EditorCamera.h"
#include "editor/files/NewLetters.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/panel/ParamPanel.h"
#include "editor/SwitchablePorts.h"
#include "editor/view/TransformModes.h"
#include "engine/ui/Layout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr unsigned short kViewCameraMask = static_cast<unsigned short>(engine::CameraFlag::USER1);
// A replaced letter sprite is renamed and retagged before it leaves, so a lookup by id finds only the new one.
constexpr int kReplacedSpriteTag = 10000;
constexpr float kSketchLineWidth = 10.0f;
const engine::Color4B kSketchLineColour(31, 162, 255, 255);
const engine::Color4B kSketchMarkerColour(0, 131, 224, 255);

AppDocument& document() { return *AppDocument::getInstance(); }

const LetterModel* letterWithId(int32_t id)
{
    for (const LetterModel& letter : document().letters.letters)
        if (letter.id == id)
            return &letter;
    return nullptr;
}

bool isLetterIndex(int index) { return index >= 0 && std::size_t(index) < document().letters.letters.size(); }

} // namespace

// --- Commands and bindings ---

void MainScene::createHistory()
{
    historyHost = std::make_unique<HistoryHost>(*this);
    undoCommands = std::make_unique<UndoCommands>(*historyHost, document());
    projectCommands = std::make_unique<ProjectCommands>(*historyHost, *undoCommands, document(), *userPorts, *userPorts);
}

void MainScene::bindHistory()
{
    auto* more = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    connect(engine::findWidget<QPushButton>(more, "BtnNew"), &QPushButton::clicked, this, &MainScene::onBtnNew);
    connect(engine::findWidget<QPushButton>(more, "BtnOpen"), &QPushButton::clicked, this, &MainScene::onBtnOpen);
    connect(engine::findWidget<QPushButton>(more, "BtnSave"), &QPushButton::clicked, this, &MainScene::onBtnSave);

    // The history outlives the scene: a scene back from printing continues it.
    undoCommands->updateUndoButtons();
    if (!document().returnedFromPrint)
        pushInitialUndoState();
}

editor::UndoStepRecorder& MainScene::undoRecorder() { return *undoCommands; }

void MainScene::pushInitialUndoState() { undoCommands->pushInitialUndoState(); }

void MainScene::pushUndoSnapshot() { undoCommands->pushUndoSnapshot(); }

void MainScene::onBtnUndo() { undoCommands->onBtnUndo(); }

void MainScene::onBtnRedo() { undoCommands->onBtnRedo(); }

void MainScene::onBtnNew() { projectCommands->onBtnNew(); }

void MainScene::onBtnOpen() { projectCommands->onBtnOpen(); }

void MainScene::onBtnSave() { projectCommands->onBtnSave(); }

void MainScene::clearSelection()
{
    if (isLetterIndex(selectedIndex)) {
        const int32_t id = document().letters.letters[std::size_t(selectedIndex)].id;
        if (auto* sprite = dynamic_cast<engine::MySprite3D*>(letterNode->getChildByTag(id)))
            sprite->selected = false;
    }
    selectedIndex = -1;
}

// --- Applying a step ---

void MainScene::HistoryHost::restoreOutlines(const ClipPathUndoRedoData& record)
{
    showOutlineView(restoreOutlineState(record, document()));
}

void MainScene::HistoryHost::restoreView(const ViewDirUndoRedoData& record)
{
    editor::EditorCamera& camera = _scene.viewCamera;
    camera.cameraDistance = record.cameraDistance;
    camera.cameraRotation = record.cameraRotation;
    camera.cameraTarget = record.cameraTarget;
    camera.viewMatrix = record.viewMatrix;
    _scene.updateCamera(camera.cameraRotation);
}

void MainScene::HistoryHost::restoreSketch(const SketchUndoRedoData& record)
{
    SketchSpline& sketch = *_scene.sketchNode;
    sketch.reset();
    sketch.curve = record.curve;
    sketch.restoreToolMode = record.toolMode;
    sketch.buildFromPoints();
    sketch.rebuildVertices(kSketchLineWidth, kSketchLineColour, kSketchMarkerColour);
    _scene.viewCamera.targetRotation = record.rotationTarget;
    if (record.endPointsSet) {
        document().sketchStart = record.startPoint;
        document().sketchEnd = record.endPoint;
    }
    document().sketchSpline = record.curve;
    const bool hasPoints = !record.curve.points.empty();
    _scene.curveEditMode = hasPoints;
    _scene.toolMode = hasPoints ? editor::TOOL_SKETCH : record.toolMode;
}

void MainScene::HistoryHost::onBtnDragCtrl() { _scene.onBtnDragCtrl(); }

void MainScene::HistoryHost::applyModelChanges(std::vector<ModelChange> changes)
{
    for (const ModelChange& change : changes) {
        const LetterModel* letter = letterWithId(change.id);
        switch (change.op) {
        case ModelChange::REMOVE:
            _scene.letterNode->removeChildByTag(change.id, true);
            break;
        case ModelChange::ADD:
            if (letter)
                _scene.letterNode->addModel(*letter);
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
    _scene.letterNode->setCameraMask(kViewCameraMask, true);
}

void MainScene::HistoryHost::replaceSprite(const LetterModel& letter)
{
    if (engine::Node* old = _scene.letterNode->getChildByTag(letter.id)) {
        old->setTag(kReplacedSpriteTag);
        old->setName("del");
        old->setVisible(false);
        old->removeFromParent();
    }
    _scene.letterNode->addModel(letter);
}

void MainScene::HistoryHost::rebuildSprite(const LetterModel& letter)
{
    auto* sprite = dynamic_cast<engine::MySprite3D*>(_scene.letterNode->getChildByTag(letter.id));
    if (!sprite)
        return;
    sprite->setVisible(false);
    sprite->rebuildFromModel(letter);
    sprite->setVisible(true);
}

// --- What the history reads and changes ---

UndoSceneState MainScene::HistoryHost::undoSceneState() const
{
    UndoSceneState state;
    state.toolMode = _scene.toolMode;
    state.outlineScale = _scene.outlineScale;
    state.selectedIndex = _scene.selectedIndex;
    state.cameraDistance = _scene.viewCamera.cameraDistance;
    state.cameraRotation = _scene.viewCamera.cameraRotation;
    state.cameraTarget = _scene.viewCamera.cameraTarget;
    state.viewMatrix = _scene.viewCamera.viewMatrix;
    return state;
}

void MainScene::HistoryHost::setUndoButtonsEnabled(bool undoEnabled, bool redoEnabled)
{
    _scene.btnUndo->setEnabled(undoEnabled);
    _scene.btnRedo->setEnabled(redoEnabled);
}

void MainScene::HistoryHost::prepareForHistoryMove()
{
    _scene.sketchNode->reset();
    _scene.drawOutlines({});
    _scene.clearSelection();
    hideSizePanel();
    _scene.gizmo->setVisible(false);
}

void MainScene::HistoryHost::hideSizePanel() { _scene.sizePanel->hide(); }

void MainScene::HistoryHost::clearDesignView()
{
    _scene.clearSelection();
    _scene.letterNode->clearModels();
    _scene.drawOutlines({});
    _scene.gizmo->setVisible(false);
    _scene.sketchNode->reset();
    _scene.letterColor = editor::kLetterColour;
}

void MainScene::HistoryHost::resetCamera()
{
    editor::EditorCamera& camera = _scene.viewCamera;
    camera.cameraDistance = editor::EditorCamera::START_DISTANCE;
    camera.cameraTarget = editor::EditorCamera::startTarget();
    camera.targetRotation = editor::EditorCamera::defaultViewRotation();
    camera.pinchRefDistance = editor::EditorCamera::START_DISTANCE;
    _scene.updateCamera(camera.targetRotation);
}

void MainScene::showOutlineView(const OutlineView& view)
{
    outlineScale = view.scale;
    document().outlineScale = view.scale;
    outlineBounds = view.bounds;
    setOutlineCommandsEnabled(view.commandsEnabled);
    drawOutlines(view.drawn);
    outlineLengthField->setText(QString::fromStdString(view.lengthText));
    outlineWidthField->setText(QString::fromStdString(view.widthText));
    if (view.commandsEnabled)
        outlineSlider->setValue(editor::scaleToSliderPosition(view.scale));
    const bool valid = editor::outlinesValid(document().sourceOutlines);
    panelState->setOutlinesValid(valid);
    updateOuterTopWidgets(valid);
}
