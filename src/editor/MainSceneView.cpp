// MainScene: the 3D view's camera and input, the view and tool buttons, picking and the gizmo.
#include "editor/MainSceneHosts.h"

#include "app/AppDocument.h"
#include "app/MySprite3D.h"
#include "app/Model3DDrawNode.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "editor/DocumentChecks.h"
#include "editor/EditorViewNodes.h"
#include "editor/TransformModes.h"
#include "engine/core/Director.h"
#include "engine/ui/Layout.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

const char* const kCameraTurnKey = "stepCameraAnimation";
constexpr int kViewButtonCount = editor::EditorCamera::VIEW_ORIGINAL - editor::EditorCamera::VIEW_FRONT + 1;
// Gizmo modes of the tool buttons (Move uses the plain move mode rather than the plane move).
constexpr int kGizmoMove = 0;
constexpr int kGizmoRotate = 1;
constexpr int kGizmoScale = 3;
constexpr float kSketchWidth = 10.0f;
const engine::Color4B kSketchLineColour(31, 162, 255, 255);
const engine::Color4B kSketchMarkerColour(0, 131, 224, 255);

// The print workspace's flip in from the editor.
constexpr float PRINT_FLIP_SECONDS = 0.5f;

std::vector<LetterModel>& documentLetters() { return AppDocument::getInstance()->letters.letters; }

MainScene::SceneFactory& printSceneFactory()
{
    static MainScene::SceneFactory factory;
    return factory;
}

bool isLetterIndex(int index) { return index >= 0 && std::size_t(index) < documentLetters().size(); }

engine::MySprite3D* spriteOf(Model3DDrawNode* letterNode, int index)
{
    return dynamic_cast<engine::MySprite3D*>(letterNode->getChildByTag(documentLetters()[std::size_t(index)].id));
}

} // namespace

void MainScene::setPrintSceneFactory(SceneFactory factory) { printSceneFactory() = std::move(factory); }

// --- What the gestures ask of the scene ---

engine::Size MainScene::ViewHost::viewSize() const
{
    return {float(_scene.width()), float(_scene.height())};
}

void MainScene::ViewHost::showLetterSelected(int index, bool selected)
{
    if (!isLetterIndex(index))
        return;
    if (engine::MySprite3D* sprite = spriteOf(_scene.letterNode, index))
        sprite->selected = selected;
}

void MainScene::ViewHost::hideGizmo() { _scene.gizmo->setVisible(false); }

void MainScene::ViewHost::hideSizePanel() { _scene.sizePanel->hide(); }

// --- Binding ---

void MainScene::bindViewInput()
{
    modelNode = letterNode;
    viewHost = std::make_unique<ViewHost>(*this);
    viewGestures = std::make_unique<editor::ViewGestures>(viewCamera, *viewHost, documentLetters());
    viewInput = new editor::ViewInputAdapter(*viewGestures, this);
    viewInput->setTouchFilter([this](const engine::Vec2& point) { return editor::gizmoTakesTouch(*gizmo, point); });
    viewInput->install(this);

    auto* menu = engine::findWidget<QWidget>(uiRoot, "PanelMenu");
    connect(engine::findWidget<QPushButton>(menu, "BtnTransRot"), &QPushButton::clicked, this, &MainScene::onBtnTransRot);
    connect(engine::findWidget<QPushButton>(menu, "BtnTransMove"), &QPushButton::clicked, this,
            &MainScene::onBtnTransMove);
    connect(engine::findWidget<QPushButton>(menu, "BtnTransScale"), &QPushButton::clicked, this,
            &MainScene::onBtnTransScale);
    connect(engine::findWidget<QPushButton>(uiRoot, "BtnPrint"), &QPushButton::clicked, this, &MainScene::onBtnPrint);
    auto* rightPanel = engine::findWidget<QWidget>(uiRoot, "RightPannel");
    connect(engine::findWidget<QPushButton>(rightPanel, "BtnView"), &QPushButton::clicked, this, &MainScene::onBtnView);
    for (QPushButton* button : viewButtons())
        connect(button, &QPushButton::clicked, this, [this, button] { onViewButton(button); });
}

std::vector<QPushButton*> MainScene::viewButtons() const
{
    std::vector<QPushButton*> buttons;
    for (auto* button : engine::findWidget<QWidget>(uiRoot, "PanelView")->findChildren<QPushButton*>()) {
        const int tag = engine::getTag(button);
        if (tag >= editor::EditorCamera::VIEW_FRONT && tag < editor::EditorCamera::VIEW_FRONT + kViewButtonCount)
            buttons.push_back(button);
    }
    return buttons;
}

// --- Camera ---

void MainScene::updateCamera(const engine::Quaternion& rotation)
{
    editor::applyCameraPlacement(*this, viewCamera, viewCamera.update(rotation));
    editor::refreshGizmo(*gizmo, selectedIndex, documentLetters());
}

void MainScene::stepCameraAnimation()
{
    const editor::EditorCamera::AnimationFrame frame = viewCamera.stepAnimation();
    if (frame.finished) {
        // The sketch curve is drawn for the view, so it is rebuilt once the view stands still.
        if (toolMode == editor::TOOL_SKETCH)
            sketchNode->rebuildVertices(kSketchWidth, kSketchLineColour, kSketchMarkerColour);
        engine::Director::getInstance()->getScheduler()->unschedule(kCameraTurnKey, this);
    }
    updateCamera(frame.rotation);
}

void MainScene::startCameraTurn()
{
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { stepCameraAnimation(); }, this, 0.0f,
                                                              false, kCameraTurnKey);
}

void MainScene::resetView()
{
    if (g_editorViewMode == 1)
        return;
    g_editorViewMode = 1;
    engine::findWidget<QWidget>(uiRoot, "PanelView")->hide();
    setTransformMode(editor::TOOL_MOVE);
    curveEditMode = false;
    if (viewCamera.turnToDefaultView())
        startCameraTurn();
}

void MainScene::onViewButton(QPushButton* button)
{
    for (QPushButton* other : viewButtons())
        other->setChecked(other == button);
    if (viewCamera.onViewButton(engine::getTag(button)))
        startCameraTurn();
}

void MainScene::onBtnView()
{
    if (AppDocument::getInstance()->busy)
        return;
    engine::findWidget<QWidget>(uiRoot, "PanelMore")->hide();
    for (QPushButton* button : viewButtons())
        button->setChecked(false);
    auto* views = engine::findWidget<QWidget>(uiRoot, "PanelView");
    views->setVisible(!views->isVisible());
}

// --- Tools ---

void MainScene::setTransformMode(int mode)
{
    engine::findWidget<QWidget>(uiRoot, "PanelView")->hide();
    const editor::TransformModeChange change =
        editor::transformModeChange(toolMode, mode, curveEditMode, g_editorViewMode == 1);
    if (!change.applied)
        return;
    if (change.hideGizmo)
        gizmo->setVisible(false);
    if (change.gizmoMode >= 0)
        gizmo->setMode(change.gizmoMode);
    if (change.toolButton)
        highlightToolButton(engine::findWidget<QPushButton>(uiRoot, change.toolButton));
    toolMode = change.toolMode;
}

void MainScene::highlightToolButton(QPushButton* button)
{
    if (highlightedToolButton)
        highlightedToolButton->setChecked(false);
    button->setChecked(true);
    highlightedToolButton = button;
}

void MainScene::useTool(int mode, int gizmoMode)
{
    setTransformMode(mode);
    gizmo->setMode(gizmoMode);
    if (!isLetterIndex(selectedIndex))
        return;
    placeGizmo(documentLetters()[std::size_t(selectedIndex)].body.getCenter());
    if (mode == editor::TOOL_SCALE)
        showModelSize(selectedIndex);
    else
        sizePanel->hide();
}

void MainScene::onBtnTransRot() { useTool(editor::TOOL_ROTATE, kGizmoRotate); }

void MainScene::onBtnTransMove() { useTool(editor::TOOL_MOVE, kGizmoMove); }

void MainScene::onBtnTransScale() { useTool(editor::TOOL_SCALE, kGizmoScale); }

// The workspace is made first, so that the editor stays as it is when it cannot be.
void MainScene::onBtnPrint()
{
    if (curveEditMode || !printSceneFactory())
        return;
    engine::Scene* workspace = printSceneFactory()();
    if (!workspace)
        return;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    letterNode->removeAllChildrenWithCleanup(true);
    AppDocument::getInstance()->keptModified = modified;
    engine::Director::getInstance()->replaceScene(engine::TransitionFlipX::create(PRINT_FLIP_SECONDS, workspace));
}

// --- Picking, gizmo and letter changes ---

int MainScene::pickLetter(const engine::Vec2& point)
{
    const editor::LetterPick pick = editor::pickLetterInView(*this, point);
    if (pick.letterIndex >= 0) {
        lastPickNormal = pick.normal;
        lastPickPoint = pick.point;
    }
    return pick.letterIndex;
}

void MainScene::placeGizmo(const engine::Vec3& position) { editor::placeGizmo(*gizmo, camera, selectedIndex, position); }

void MainScene::onModelChanged(int index)
{
    if (!isLetterIndex(index))
        return;
    lastPickNormal = engine::Vec3::ZERO;
    if (sizePanel->isVisible())
        showModelSize(index);
    const LetterModel& letter = documentLetters()[std::size_t(index)];
    letterNode->refreshModelMesh(letter);
    letterNode->refreshModelColors(letter);
    modified = true;
}

void MainScene::showModelSize(int index)
{
    if (!isLetterIndex(index))
        return;
    const std::array<std::string, 3> sizes = editor::modelSizeTexts(documentLetters()[std::size_t(index)]);
    const std::array<const char*, 3> fields = {"TextField_Len", "TextField_w", "TextField_h"};
    for (std::size_t i = 0; i < fields.size(); ++i)
        engine::findWidget<QLineEdit>(sizePanel, fields[i])->setText(QString::fromStdString(sizes[i]));
    sizePanel->show();
}
