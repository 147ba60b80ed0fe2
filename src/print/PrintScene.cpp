/*
 * Sets up and runs the print workspace scene: a 3D view of the build volume and letters with a
 * gizmo and lights, and a Qt layout of panels, buttons and a model tree. The scene owns a
 * PrintWorkspace that keeps the plate's state, and a Ports object. Through Ports the workspace
 * shows the gizmo and tips, the gestures cast rays and move the camera, and the view's input
 * reaches the gestures. Buttons and tree rows forward to the workspace and then call refreshView
 * so the view shows its new state. create builds the scene through init, whose steps run in a
 * fixed order, and discards it when a step fails or throws.
 */
#include "print/PrintScene.h"

#include "print/PlateGestures.h"
#include "print/PrintWorkspace.h"
#include "print/job/JobFiles.h"
#include "print/params/RandomSource.h"
#include "print/plate/BedLayoutGenes.h"
#include "print/plate/PrintBackGround.h"
#include "print/plate/WordLayout.h"
#include "print/printers/JobUpload.h"
#include "print/printers/PanelList.h"
#include "print/printers/PrinterPanel.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/MyTreeListView.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "cloud/AccountControls.h"
#include "editor/files/ProjectCommands.h"
#include "editor/view/EditorViewNodes.h"
#include "editor/view/ViewInputAdapter.h"
#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/Light.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <new>

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float FIELD_OF_VIEW = 60.0f;
constexpr float NEAR_PLANE = 0.1f;
constexpr float FAR_PLANE = 10000.0f;
// This is the same flag createCamera gives the camera, so through layer3D's mask only that camera
// draws the 3D content.
constexpr unsigned short VIEW_CAMERA_MASK = static_cast<unsigned short>(engine::CameraFlag::USER1);
constexpr int OVERLAY_Z = 1000;
// Handle sizes of the gizmo over letters on a plate (its own defaults suit the editor's closer view).
constexpr float GIZMO_HANDLE_UNIT = 5.0f;
constexpr float GIZMO_AXIS_LENGTH = 25.0f;
// Duration of the flip transition back to the editor.
constexpr float RETURN_FLIP_SECONDS = 1.0f;

// Empty until setEditorSceneFactory is called; until then onBtnReturn does not change scenes.
PrintScene::SceneFactory& editorSceneFactory()
{
    static PrintScene::SceneFactory factory;
    return factory;
}

using engine::placeAt;
using engine::visibleHeight;
using engine::visibleWidth;

// Widgets other than labels and push buttons are left unchanged.
void setTextOf(QWidget* widget, const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(QString::fromStdString(text));
}

} // namespace

// What the workspace and its gestures ask of the scene, and the 3D view's input on its way to the gestures.
class PrintScene::Ports final : public print::PlateView, public print::PlateGestureHost, public editor::ViewInputSink {
public:
    explicit Ports(PrintScene& scene) : _scene(scene) {}

    void showGizmoAt(int index, const Vec3& centre) override
    {
        editor::placeGizmo(*_scene._gizmo, _scene.camera, index, centre);
    }
    void hideGizmo() override { _scene._gizmo->setVisible(false); }
    // Reports -1 while the gizmo is hidden.
    int gizmoModel() const override { return _scene._gizmo->isVisible() ? _scene._gizmo->modelIndex : -1; }
    void setGizmoMode(int mode) override { _scene._gizmo->setMode(mode); }
    void showTip(const std::string& key, int number) override
    {
        std::string text = getText(key);
        // Only the first %d is replaced: with number 3, "up to %d letters" becomes "up to 3
        // letters".
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(number));
        _scene.showMessageDlg(getText("TIP_TIP"), text);
    }

    engine::Ray rayAt(const Vec2& point) const override
    {
        engine::Ray ray;
        _scene.screenToRay(ray, point);
        return ray;
    }
    // The scene widget's pixel size is taken as the 3D view's size.
    engine::Size viewSize() const override { return {float(_scene.width()), float(_scene.height())}; }
    void updateCamera() override { _scene.updateCamera(); }

    void onTouchesBegan(const std::vector<editor::TouchSample>& touches) override
    {
        _scene._gestures->onTouchesBegan(touches);
        _scene.refreshView();
    }
    void onTouchesMoved(const std::vector<editor::TouchSample>& touches) override
    {
        _scene._gestures->onTouchesMoved(touches);
        _scene.refreshView();
    }
    void onTouchesEnded(const std::vector<editor::TouchSample>& touches) override
    {
        // Lifting a finger on the view closes the printer panel's job list before the gesture
        // ends.
        _scene._printerPanel->hideJobList();
        _scene._gestures->onTouchesEnded(touches);
        _scene.refreshView();
    }
    // Scrolling moves the camera through updateCamera, without a refreshView.
    void onMouseScroll(float amount) override { _scene._gestures->onMouseScroll(amount); }

private:
    PrintScene& _scene;
};

void PrintScene::setEditorSceneFactory(SceneFactory factory) { editorSceneFactory() = std::move(factory); }

// A layout that lacks a widget the workspace needs makes the lookup throw; the workspace is then not made.
PrintScene* PrintScene::create()
{
    // nothrow turns a failed allocation into a null return.
    auto* scene = new (std::nothrow) PrintScene();
    if (!scene)
        return nullptr;
    bool ready = false;
    try {
        // init can also throw from a widget lookup; both kinds of failure delete the half-made
        // scene.
        ready = scene->init();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The print workspace cannot be made: %s\n", error.what());
    }
    if (!ready) {
        delete scene;
        return nullptr;
    }
    return scene;
}

engine::Scene* PrintScene::createScene() { return createSceneWith(create()); }

PrintScene::PrintScene()
    : _random(std::make_unique<print::ClockRandomSource>()), _ports(std::make_unique<Ports>(*this)),
      _workspace(std::make_unique<print::PrintWorkspace>(*_ports, *_random, clockSeededEngine()))
{
    setObjectName(QLatin1String(SCENE_NAME));
    // The view starts at the plate camera's start distance.
    cameraDistance = print::PlateCamera::START_DISTANCE;
}

// A running job is ended and waited for before the workspace it reports to goes.
PrintScene::~PrintScene()
{
    // _jobSession is null when init stopped before createJobSession.
    if (_jobSession)
        _jobSession->leave();
}

bool PrintScene::init()
{
    engine::Director::getInstance()->setClearColor(engine::Color4F(0.39215687f, 0.39215687f, 0.39215687f, 1.0f));
    // The 3D layer comes first: the camera, lights and gizmo are its children, and updateCamera
    // reaches the gizmo.
    create3DView();
    initLights();
    // Picking uses the same camera as drawing.
    pickCamera = camera;
    updateCamera();
    // Letters are loaded from the document into the workspace before the UI is built.
    _workspace->load(AppDocument::getInstance()->letters.letters);
    if (!initUI())
        return false;
    // The gestures are made after the UI, and the input adapter after the gestures, since Ports
    // forwards every input to _gestures.
    _gestures = std::make_unique<print::PlateGestures>(*_workspace, _camera, *_ports);
    createJobSession();
    _input = new editor::ViewInputAdapter(*_ports, this);
    // Each touch point is first offered to the gizmo through gizmoTakesTouch.
    _input->setTouchFilter([this](const Vec2& point) { return editor::gizmoTakesTouch(*_gizmo, point); });
    _input->install(this);
    refreshView();
    return true;
}

void PrintScene::registerViewInput(engine::InputDispatcher& dispatcher) { _gizmo->registerInput(dispatcher); }

void PrintScene::create3DView()
{
    createLayer3D();
    createCamera();

    // _drawnVolume keeps the box the background was built for.
    _buildVolumeBox = PrintBackGround::create(_workspace->volume());
    _drawnVolume = _workspace->volume().box();
    layer3D->addChild(_buildVolumeBox);

    _letterNode = Model3DDrawNode::create();
    modelNode = _letterNode;
    layer3D->addChild(_letterNode);

    // The arrow keys stop letters at the plate's edges.
    _gizmo = TransCtrlSphere::create(this, &_workspace->models().letters(), [this] {
        const print::PlateSize plate = _workspace->models().getPlateSize();
        return engine::Size(plate.width, plate.depth);
    });
    _gizmo->camera = camera;
    _gizmo->setPosition3D(Vec3::ZERO);
    _gizmo->setCenterPosition(Vec3::ZERO);
    // Hidden until the workspace shows it through Ports.
    _gizmo->setVisible(false);
    _gizmo->handleUnit = GIZMO_HANDLE_UNIT;
    _gizmo->axisLength = GIZMO_AXIS_LENGTH;
    layer3D->addChild(_gizmo, OVERLAY_Z);

    // The face highlight and the G-code preview start hidden.
    _faceHighlight = engine::DrawNode3D::create(0);
    _faceHighlight->setVisible(false);
    layer3D->addChild(_faceHighlight);
    _gcodePreviewNode = engine::Node::create();
    _gcodePreviewNode->setVisible(false);
    layer3D->addChild(_gcodePreviewNode);
    _modelBoxNode = engine::Node::create();
    layer3D->addChild(_modelBoxNode);

    // true applies the mask to every child already added, so this call must come after all of
    // them.
    layer3D->setCameraMask(VIEW_CAMERA_MASK, true);
}

void PrintScene::createCamera()
{
    // The aspect ratio comes from the visible design size.
    camera = engine::Camera::createPerspective(FIELD_OF_VIEW, visibleWidth() / visibleHeight(), NEAR_PLANE, FAR_PLANE);
    camera->setPosition3D(Vec3(0.0f, 0.0f, _camera.distance()));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    layer3D->addChild(camera, 0, "camera1");
}

void PrintScene::initLights()
{
    ambientLight = engine::AmbientLight::create(engine::Color3B(160, 160, 160));
    directionLight = engine::DirectionLight::create(Vec3(1.0f, 1.0f, -1.0f), engine::Color3B(160, 160, 160));
    pointLight = engine::PointLight::create(Vec3(0.0f, 0.0f, 500.0f), engine::Color3B(50, 50, 50), 10000.0f);
    // The point light is made but disabled.
    pointLight->setEnabled(false);
    spotLight = engine::SpotLight::create(Vec3(0.5f, 0.5f, -2.0f), Vec3(-500.0f, -500.0f, 2000.0f),
                                          engine::Color3B(60, 60, 60), 0.0f, 1.57f, 10000.0f);
    // Each light is retained and added to the 3D layer.
    for (engine::BaseLight* light : std::initializer_list<engine::BaseLight*>{ambientLight, directionLight, pointLight, spotLight}) {
        light->retain();
        layer3D->addChild(light);
    }
}

void PrintScene::updateCamera()
{
    editor::EditorCamera& view = _camera.view();
    // The gizmo is refreshed after the camera moves, for the selected model, so that it follows
    // the view.
    editor::applyCameraPlacement(*this, view, view.update(view.cameraRotation));
    editor::refreshGizmo(*_gizmo, _workspace->selectedModel(), _workspace->letters());
}

void PrintScene::getPlateSize(float& width, float& depth, float& height) const
{
    const print::PlateSize plate = _workspace->models().getPlateSize();
    width = plate.width;
    depth = plate.depth;
    height = plate.height;
}

// --- Life ---

void PrintScene::onEnter()
{
    // The workspace re-enters before the view refreshes and the printer panel starts.
    _workspace->enter();
    refreshView();
    startPrinterPanel();
}

void PrintScene::onExit()
{
    // The upload, job session and printer panel stop before the account is unbound and all of the
    // scene's scheduled callbacks are removed.
    _upload->abort();
    _jobSession->leave();
    _printerPanel->stop();
    unbindAccount();
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool PrintScene::mayCloseWindow()
{
    AppDocument& document = *AppDocument::getInstance();
    // A false answer keeps the window open and the job session running.
    if (!editor::mayCloseWithDesign(document.keptModified, document, *_userPorts, *_userPorts))
        return false;
    _jobSession->leave();
    return true;
}

// Back to a new editor with the design as the document holds it; nothing while a print command runs.
void PrintScene::onBtnReturn()
{
    // Nothing happens while the workspace is busy.
    if (_workspace->busy())
        return;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    _printerPanel->stop();
    // Temporary files are removed from the writable folder before the scene is left.
    _workspace->removeTempFiles(print::writableFolder());
    AppDocument::getInstance()->returnedFromPrint = true;
    // Without a factory the scene stays, with its printer panel already stopped.
    if (!editorSceneFactory())
        return;
    if (engine::Scene* editor = editorSceneFactory()())
        engine::Director::getInstance()->replaceScene(engine::TransitionFlipX::create(RETURN_FLIP_SECONDS, editor));
}

// --- Layout ---

bool PrintScene::initUI()
{
    // A missing layout fails init.
    _layoutRoot = engine::loadLayout("printlayer", this);
    if (!_layoutRoot)
        return false;
    // Clicks on a panel stay there instead of reaching the 3D view below.
    for (QWidget* panel : _layoutRoot->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        panel->setAttribute(Qt::WA_NoMousePropagation);
    _printButton = engine::findWidget<QPushButton>(_layoutRoot, "BtnModelPrint");
    _sizePanel = engine::findWidget<QWidget>(_layoutRoot, "PanelSize");
    // The size labels are kept in length, width, height order.
    _sizeTexts = {engine::findWidget<QLabel>(_sizePanel, "ButtonL"), engine::findWidget<QLabel>(_sizePanel, "ButtonW"),
                  engine::findWidget<QLabel>(_sizePanel, "ButtonH")};
    _sizePanel->hide();
    placePanels();
    setCaptions();
    bindButtons();
    bindAccount();
    // A failed model tree fails init.
    if (!initModelTree())
        return false;
    initPrinterPanel();
    return true;
}

void PrintScene::placePanels()
{
    const float W = visibleWidth();
    const float H = visibleHeight();
    // Panel_1 sits 290 to the right of the centre, anchored at its top middle, and the task list
    // is anchored to the right edge.
    placeAt(engine::findWidget<QWidget>(_layoutRoot, "Panel_1"), W * 0.5f + 290.0f, 0.0f, Vec2(0.5f, 0.0f));
    placeAt(engine::findWidget<QWidget>(_layoutRoot, "PannelPrintTaskList"), W, 0.0f, Vec2(1.0f, 0.0f));
    placeAt(engine::findWidget<QWidget>(_layoutRoot, "Button_Login"), W - 10.0f, H - 30.0f, Vec2(1.0f, 0.5f));
    placeAt(engine::findWidget<QWidget>(_layoutRoot, "Text_Username"), W - 80.0f, H - 30.0f, Vec2(1.0f, 0.5f));
}

// Titles of the buttons and texts.
void PrintScene::setCaptions()
{
    setTextOf(_printButton, getText("PRINT_GENJOB"));
    auto* printer = engine::findWidget<QWidget>(_layoutRoot, "Panel_Printer");
    auto* current = engine::findWidget<QWidget>(printer, "Panel_CurPrinter");
    const std::initializer_list<std::pair<QWidget*, const char*>> captions = {
        {engine::findWidget<QPushButton>(printer, "Button_Add"), "PRINT_ADD"},
        {engine::findWidget<QPushButton>(printer, "Button_Cloud"), "PRINT_CLOUD"},
        {engine::findWidget<QLabel>(current, "Text_job"), "PRINT_JOBNAME"},
        {engine::findWidget<QLabel>(current, "Text_Time"), "PRINT_RTIME"},
        {engine::findWidget<QPushButton>(current, "Button_Cancel"), "CANCEL"},
        {engine::findWidget<QPushButton>(current, "Button_Job"), "PRINT_MOREJOB"},
        {engine::findWidget<QLabel>(_sizePanel, "TextLength"), "TIP_LENGTH"},
        {engine::findWidget<QLabel>(_sizePanel, "TextWidth"), "TIP_WIDTH"},
        {engine::findWidget<QLabel>(_sizePanel, "TextHeight"), "TIP_HEIGHT"},
    };
    for (const auto& [widget, key] : captions)
        setTextOf(widget, getText(key));
}

void PrintScene::bindButtons()
{
    // Each lookup throws when the button is missing, and create catches that.
    const auto bind = [this](QWidget* root, const char* name, void (PrintScene::*handler)()) {
        connect(engine::findWidget<QPushButton>(root, name), &QPushButton::clicked, this, handler);
    };
    auto* placement = engine::findWidget<QWidget>(_layoutRoot, "Panel_1");
    bind(_layoutRoot, "BtnReturn", &PrintScene::onBtnReturn);
    bind(placement, "BtnMove", &PrintScene::onBtnMove);
    bind(placement, "BtnRotate", &PrintScene::onBtnRotate);
    bind(placement, "BtnFace", &PrintScene::onBtnFace);
    bind(_layoutRoot, "Btn_OneWord", &PrintScene::onToggleWordLayout);
    bind(_layoutRoot, "Btn_BreakUp", &PrintScene::onBtnBreakUp);
    bind(_layoutRoot, "BtnModelPrint", &PrintScene::onBtnModelPrint);
}

bool PrintScene::initModelTree()
{
    auto* panel = engine::findWidget<QWidget>(_layoutRoot, "PannelModelTree");
    _modelTree = MyTreeListView::create(engine::designSizeOf(panel), getText("PRINT_MODELLIST"), "image/ku_biaoti_bg.png",
                                        "image/liebiao_bg.png", "image/liebiao_bg_h.png", "image/listCheckNormal.png",
                                        "image/listCheckPress.png", "image/listCheckDisable.png");
    if (!_modelTree)
        return false;
    _modelTree->setObjectName("modelTreeView");
    _modelTree->setParent(panel);
    _modelTree->showRootCheckBox();
    // Row 0 is the root check box, which checks or unchecks all letters.
    connect(_modelTree->checkBoxOf(0), &QPushButton::clicked, this, [this] { onTreeRowClicked(0, true); });
    _modelTree->show();
    return true;
}

// One row per plate letter, named as the letter; a row's check box and its button reach the workspace.
void PrintScene::rebuildModelTreeRows()
{
    _modelTree->removeAllItems();
    const std::vector<LetterModel>& letters = _workspace->letters();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        _modelTree->addItem(letters[i].name);
        // Because row 0 is the root, letter i sits in row i + 1.
        const int row = int(i) + 1;
        QWidget* rowWidget = _modelTree->itemWidget(_modelTree->item(row));
        // The check box toggles the letter, and the row's default button chooses it.
        connect(_modelTree->checkBoxOf(row), &QPushButton::clicked, this, [this, row] { onTreeRowClicked(row, true); });
        connect(engine::findWidget<QPushButton>(rowWidget, "defaultBtn"), &QPushButton::clicked, this,
                [this, row] { onTreeRowClicked(row, false); });
    }
}

// The list has already turned the check box over; the workspace decides, and the rows then show its state.
void PrintScene::onTreeRowClicked(int row, bool onCheckBox)
{
    // isItemChecked gives an int state, and only 1 counts as checked.
    const bool checked = _modelTree->isItemChecked(row) == 1;
    // Row 3, for example, reaches the workspace as letter 2.
    if (row == 0)
        _workspace->onTreeCheckAll(checked);
    else if (onCheckBox)
        _workspace->onTreeCheckItem(row - 1, checked);
    else
        _workspace->onTreeChoose(row - 1);
    refreshView();
}

// --- Buttons ---

void PrintScene::onBtnMove()
{
    _workspace->onBtnMove();
    refreshView();
}

void PrintScene::onBtnRotate()
{
    _workspace->onBtnRotate();
    refreshView();
}

void PrintScene::onBtnFace()
{
    _workspace->onBtnFace();
    refreshView();
}

void PrintScene::onToggleWordLayout()
{
    _workspace->onToggleWordLayout();
    refreshView();
}

void PrintScene::onBtnBreakUp()
{
    // Breaking up reads the letters again from the document.
    _workspace->onBtnBreakUp(AppDocument::getInstance()->letters.letters);
    refreshView();
}

// --- The gizmo's hooks ---

void PrintScene::onModelChanged(int index)
{
    // A negative index from the gizmo is ignored.
    if (index < 0)
        return;
    _workspace->modelChanged(index);
    refreshView();
}

void PrintScene::updateSceneBounds()
{
    _workspace->updateSceneBounds();
    // The volume's faces are redrawn after the workspace updates the bounds.
    _buildVolumeBox->showFaces(_workspace->volume());
}
