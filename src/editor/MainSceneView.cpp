// MainScene: the 3D view's camera and input, the view and tool buttons, picking, the gizmo and the letter
// sprites, and the scene as the letter view of its logic.
#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/MySprite3D.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "editor/files/DocumentChecks.h"
#include "editor/view/EditorViewNodes.h"
#include "editor/view/TransformModes.h"
#include "editor/view/ViewGestures.h"
#include "editor/view/ViewInputAdapter.h"
#include "engine/core/Director.h"
#include "engine/ui/Layout.h"

#include <QLineEdit>
#include <QPushButton>

namespace editor {
namespace {

// Key under which the camera turn is scheduled and later unscheduled.
const char* const kCameraTurnKey = "stepCameraAnimation";
// The view tags run from VIEW_FRONT through VIEW_ORIGINAL inclusive; viewButtons keeps only the
// buttons tagged in that range.
constexpr int kViewButtonCount = EditorCamera::VIEW_ORIGINAL - EditorCamera::VIEW_FRONT + 1;
// Gizmo modes of the tool buttons (Move uses the plain move mode rather than the plane move).
constexpr int kGizmoMove = 0;
// Passed to the gizmo's setMode by the rotate and scale tools.
constexpr int kGizmoRotate = 1;
constexpr int kGizmoScale = 3;

// The print workspace's flip in from the editor.
constexpr float PRINT_FLIP_SECONDS = 0.5f;

// The document's live letter list; _selectedIndex indexes into it.
std::vector<LetterModel>& documentLetters() { return AppDocument::getInstance()->letters.letters; }

MainScene::SceneFactory& printSceneFactory()
{
    // A function-local static, empty until setPrintSceneFactory is called; onBtnPrint does nothing
    // while it is empty.
    static MainScene::SceneFactory factory;
    return factory;
}

// False for -1, the index used when nothing is selected, and for any index past the end of the
// letter list.
bool isLetterIndex(int index) { return index >= 0 && std::size_t(index) < documentLetters().size(); }

} // namespace

void MainScene::setPrintSceneFactory(SceneFactory factory) { printSceneFactory() = std::move(factory); }

// --- The scene as its logic's letter view ---

void MainScene::RoleAdapter::addLetterNode(const LetterModel& letter)
{
    _scene._letterNode->addModel(letter);
    // The mask is applied recursively, so the new sprite's children also draw with the view
    // camera.
    _scene._letterNode->setCameraMask(kViewCameraMask, true);
}

bool MainScene::RoleAdapter::isLetterShown(int32_t letterId)
{
    const engine::Node* sprite = _scene._letterNode->getChildByTag(letterId);
    // A missing sprite counts as not shown.
    return sprite && sprite->isVisible();
}

void MainScene::RoleAdapter::removeLetterAnimated(const LetterModel& letter)
{
    _scene._letterNode->removeModelAnimated(letter);
}

void MainScene::RoleAdapter::letterResized(const LetterModel& letter)
{
    // Mesh and colours are refreshed first; then the size panel shows the selected letter, which
    // need not be the resized one.
    _scene._letterNode->refreshModelMesh(letter);
    _scene._letterNode->refreshModelColors(letter);
    _scene.showModelSize(_scene._selectedIndex);
}

void MainScene::RoleAdapter::selectImportedLetter(int index, const engine::Vec3& centre)
{
    // Order matters: the old selection is unmarked before the new one is marked, and
    // _selectedIndex is updated before placeGizmo, which reads it.
    _scene.setTransformMode(TOOL_MOVE);
    _scene._gizmo->setMode(kGizmoMove);
    _scene.showLetterSelected(_scene._selectedIndex, false);
    _scene.showLetterSelected(index, true);
    _scene._selectedIndex = index;
    _scene.highlightToolButton(engine::findWidget<QPushButton>(_scene._uiRoot, "BtnTransMove"));
    _scene.placeGizmo(centre);
}

void MainScene::RoleAdapter::hideGizmo() { _scene._gizmo->setVisible(false); }

void MainScene::RoleAdapter::detachGizmo(int letterIndex)
{
    // Only a gizmo on this letter is hidden, but the attachment is always cleared to -1.
    if (_scene._gizmo->modelIndex == letterIndex)
        _scene._gizmo->setVisible(false);
    _scene._gizmo->modelIndex = -1;
}

engine::Size MainScene::RoleAdapter::viewSize() const { return {float(_scene.width()), float(_scene.height())}; }

void MainScene::RoleAdapter::setModelSizeText(int tag, const std::string& text)
{
    // at() throws std::out_of_range for a tag outside 0 to 2.
    engine::findWidget<QLineEdit>(_scene._sizePanel, kModelSizeFields.at(std::size_t(tag)))
        ->setText(QString::fromStdString(text));
}

void MainScene::RoleAdapter::hideSizePanel() { _scene._sizePanel->hide(); }

// --- Binding ---

void MainScene::bindViewInput()
{
    // The gestures work on the document's letter list and the scene's camera through the adapter.
    modelNode = _letterNode;
    _viewGestures = std::make_unique<ViewGestures>(_viewCamera, *_roles, documentLetters());
    _viewInput = new ViewInputAdapter(*_viewGestures, this);
    // Each touch point is first checked against the gizmo by gizmoTakesTouch.
    _viewInput->setTouchFilter([this](const engine::Vec2& point) { return gizmoTakesTouch(*_gizmo, point); });
    _viewInput->install(this);

    auto* menu = engine::findWidget<QWidget>(_uiRoot, "PanelMenu");
    bindButton(menu, "BtnTransRot", &MainScene::onBtnTransRot);
    bindButton(menu, "BtnTransMove", &MainScene::onBtnTransMove);
    bindButton(menu, "BtnTransScale", &MainScene::onBtnTransScale);
    auto* rightPanel = engine::findWidget<QWidget>(_uiRoot, "RightPannel");
    bindButton(rightPanel, "BtnView", &MainScene::onBtnView);
    bindButton(_uiRoot, "BtnPrint", &MainScene::onBtnPrint);
    for (QPushButton* button : viewButtons())
        connect(button, &QPushButton::clicked, this, [this, button] { onViewButton(button); });
}

std::vector<QPushButton*> MainScene::viewButtons() const
{
    std::vector<QPushButton*> buttons;
    for (auto* button : engine::findWidget<QWidget>(_uiRoot, "PanelView")->findChildren<QPushButton*>()) {
        // Buttons in the panel whose tag lies outside the view range are left out.
        const int tag = engine::getTag(button);
        if (tag >= EditorCamera::VIEW_FRONT && tag < EditorCamera::VIEW_FRONT + kViewButtonCount)
            buttons.push_back(button);
    }
    return buttons;
}

// --- Camera ---

void MainScene::updateCamera(const engine::Quaternion& rotation)
{
    // The camera is placed from the updated rotation, and the gizmo follows the selected letter.
    applyCameraPlacement(*this, _viewCamera, _viewCamera.update(rotation));
    refreshGizmo(*_gizmo, _selectedIndex, documentLetters());
}

void MainScene::stepCameraAnimation()
{
    const EditorCamera::AnimationFrame frame = _viewCamera.stepAnimation();
    // On the last frame the turn stops, but the final rotation below is still applied.
    if (frame.finished) {
        // The sketch curve is drawn for the view, so it is rebuilt once the view stands still.
        if (_toolMode == TOOL_SKETCH)
            _sketchNode->rebuildVertices(kSketchLineWidth, kSketchLineColour, kSketchMarkerColour);
        engine::Director::getInstance()->getScheduler()->unschedule(kCameraTurnKey, this);
    }
    updateCamera(frame.rotation);
}

void MainScene::startCameraTurn()
{
    // Scheduled with a zero interval, so the step runs on every scheduler tick until the last
    // frame unschedules it by its key.
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { stepCameraAnimation(); }, this, 0.0f,
                                                              false, kCameraTurnKey);
}

void MainScene::resetView()
{
    // Already in the default view mode, so there is nothing to reset.
    if (g_editorViewMode == 1)
        return;
    g_editorViewMode = 1;
    engine::findWidget<QWidget>(_uiRoot, "PanelView")->hide();
    setTransformMode(TOOL_MOVE);
    _curveEditMode = false;
    // The camera turns only when turnToDefaultView reports that there is a turn to make.
    if (_viewCamera.turnToDefaultView())
        startCameraTurn();
}

void MainScene::onViewButton(QPushButton* button)
{
    // Only the clicked view button stays checked.
    for (QPushButton* other : viewButtons())
        other->setChecked(other == button);
    if (_viewCamera.onViewButton(engine::getTag(button)))
        startCameraTurn();
}

void MainScene::onBtnView()
{
    // Ignored while the document is busy; otherwise it closes the more panel and toggles the view
    // panel with no view button checked.
    if (AppDocument::getInstance()->busy)
        return;
    engine::findWidget<QWidget>(_uiRoot, "PanelMore")->hide();
    for (QPushButton* button : viewButtons())
        button->setChecked(false);
    auto* views = engine::findWidget<QWidget>(_uiRoot, "PanelView");
    views->setVisible(!views->isVisible());
}

// --- Tools ---

void MainScene::setTransformMode(int mode)
{
    // The view panel is hidden even when the change below is refused.
    engine::findWidget<QWidget>(_uiRoot, "PanelView")->hide();
    // transformModeChange decides, from the current tool, curve editing and the view mode, whether
    // the switch happens and what the gizmo and buttons show; when it is not applied, nothing else
    // changes.
    const TransformModeChange change = transformModeChange(_toolMode, mode, _curveEditMode, g_editorViewMode == 1);
    if (!change.applied)
        return;
    if (change.hideGizmo)
        _gizmo->setVisible(false);
    if (change.gizmoMode >= 0)
        _gizmo->setMode(change.gizmoMode);
    if (change.toolButton)
        highlightToolButton(engine::findWidget<QPushButton>(_uiRoot, change.toolButton));
    _toolMode = change.toolMode;
}

void MainScene::highlightToolButton(QPushButton* button)
{
    // Unchecks the previous tool button, so only one stays highlighted.
    if (_highlightedToolButton)
        _highlightedToolButton->setChecked(false);
    button->setChecked(true);
    _highlightedToolButton = button;
}

void MainScene::useTool(int mode, int gizmoMode)
{
    setTransformMode(mode);
    _gizmo->setMode(gizmoMode);
    // With no valid selection only the mode changes; otherwise the gizmo moves to the letter's
    // centre, and the size panel shows only for scaling.
    if (!isLetterIndex(_selectedIndex))
        return;
    placeGizmo(documentLetters()[std::size_t(_selectedIndex)].body.getCenter());
    if (mode == TOOL_SCALE)
        showModelSize(_selectedIndex);
    else
        _sizePanel->hide();
}

void MainScene::onBtnTransRot() { useTool(TOOL_ROTATE, kGizmoRotate); }

void MainScene::onBtnTransMove() { useTool(TOOL_MOVE, kGizmoMove); }

void MainScene::onBtnTransScale() { useTool(TOOL_SCALE, kGizmoScale); }

// The workspace is made first, so that the editor stays as it is when it cannot be.
void MainScene::onBtnPrint()
{
    // No print while a curve is being edited or when no factory was set.
    if (_curveEditMode || !printSceneFactory())
        return;
    engine::Scene* workspace = printSceneFactory()();
    if (!workspace) {
        showMessageDlg(getText("TIP_TIP"), getText(LAYOUT_BROKEN_KEY));
        return;
    }
    // Scheduled work, such as a camera turn, is stopped and the sprites are removed before the
    // scene is replaced; the modified flag is kept in the document.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    _letterNode->removeAllChildrenWithCleanup(true);
    AppDocument::getInstance()->keptModified = _modified;
    engine::Director::getInstance()->replaceScene(engine::TransitionFlipX::create(PRINT_FLIP_SECONDS, workspace));
}

// --- Picking, selection, gizmo and letter changes ---

int MainScene::pickLetter(const engine::Vec2& point) { return pickLetterInView(*this, point).letterIndex; }

void MainScene::placeGizmo(const engine::Vec3& position) { editor::placeGizmo(*_gizmo, camera, _selectedIndex, position); }

void MainScene::showLetterSelected(int index, bool selected)
{
    if (!isLetterIndex(index))
        return;
    const int32_t id = documentLetters()[std::size_t(index)].id;
    // Only a MySprite3D child under the letter's id gets the mark.
    if (auto* sprite = dynamic_cast<engine::MySprite3D*>(_letterNode->getChildByTag(id)))
        sprite->selected = selected;
}

void MainScene::clearSelection()
{
    // Unmarks the old sprite before the index becomes -1.
    showLetterSelected(_selectedIndex, false);
    _selectedIndex = -1;
}

void MainScene::onModelChanged(int index)
{
    if (!isLetterIndex(index))
        return;
    // The size panel is refreshed only if it is already open.
    if (_sizePanel->isVisible())
        showModelSize(index);
    const LetterModel& letter = documentLetters()[std::size_t(index)];
    _letterNode->refreshModelMesh(letter);
    _letterNode->refreshModelColors(letter);
    _modified = true;
}

void MainScene::showModelSize(int index)
{
    if (!isLetterIndex(index))
        return;
    // The three texts from modelSizeTexts fill the fields in kModelSizeFields order, and then the
    // panel is shown.
    const std::array<std::string, 3> sizes = modelSizeTexts(documentLetters()[std::size_t(index)]);
    for (std::size_t i = 0; i < kModelSizeFields.size(); ++i)
        engine::findWidget<QLineEdit>(_sizePanel, kModelSizeFields[i])->setText(QString::fromStdString(sizes[i]));
    _sizePanel->show();
}

} // namespace editor
