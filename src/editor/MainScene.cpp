#include "editor/MainScene.h"
#include "editor/MainSceneHosts.h"

#include "app/AppDocument.h"
#include "app/BackGroundDrawNode3d.h"
#include "app/DialogLayer.h"
#include "app/Model3DDrawNode.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "editor/MainSceneHistoryHost.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/GLView.h"
#include "engine/render/Light.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEasingCurve>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <new>
#include <random>

using engine::Vec2;
using engine::Vec3;

MainScene* g_mainScene = nullptr;
int g_editorViewMode = -1;

namespace {

constexpr float kFieldOfView = 60.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 10000.0f;
const Vec3 kSpotLightOffset(-500.0f, -500.0f, 2000.0f);
const Vec3 kSpotLightAim(0.5f, 0.5f, -2.0f);
const Vec3 kDirectionLightAim(-1.0f, -1.0f, -1.0f);
constexpr unsigned short kViewCameraMask = static_cast<unsigned short>(engine::CameraFlag::USER1);
constexpr int kOverlayZ = 1000;
const engine::Color4F kOutlineColour(0.0f, 1.0f, 1.0f, 1.0f);

// Texts of the layout's captions, field rows and finish boxes.
struct Caption {
    const char* widget;
    const char* key;
};
constexpr std::array kCaptions = {
    Caption{"Caption_TFLength", "TIP_LENGTH"},
    Caption{"Caption_TFWidth", "TIP_WIDTH"},
    Caption{"Caption_TFPen", "PARAM_PEN"},
    Caption{"Caption_TFHeight", "PARAM_HEIGHT"},
    Caption{"Caption_TFWallWidth", "PARAM_WALL"},
    Caption{"Caption_TFLeanAngle", "PARAM_LEAN"},
    Caption{"Caption_TFTextLeanDis", "PARAM_LEANDIS"},
    Caption{"Caption_TFArcR", "PARAM_ARCR"},
    Caption{"Caption_TFTextAacH", "PARAM_ARCH"},
    Caption{"ImgBgUpStepH", "PARAM_STEP_H"},
    Caption{"ImgBgUpStepW", "PARAM_STEP_W"},
    Caption{"ImgBgUpFill", "PARAM_FILL"},
    Caption{"ImgBgUpField", "PARAM_FILLET"},
    Caption{"ImgBgUpBump", "PARAM_BUMP"},
    Caption{"TextOuterUpBG", "PARAM_OUTEST"},
    Caption{"ImgBgDownFill", "PARAM_FILL"},
    Caption{"ImgBgDownWiden", "PARAM_WIDEN"},
    Caption{"ImgBgDownStepH", "PARAM_STEP_H"},
    Caption{"ImgBgDownStepW", "PARAM_STEP_W"},
    Caption{"CheckBoxUpStep", "FINISH_STEP"},
    Caption{"CheckBoxUpFill", "FINISH_FILL"},
    Caption{"CheckBoxUpField", "FINISH_FILLET"},
    Caption{"CheckBoxUpBump", "FINISH_BUMP"},
    Caption{"CheckBoxDownFill", "FINISH_FILL"},
    Caption{"CheckBoxDownWiden", "PARAM_WIDEN"},
    Caption{"CheckBoxDownStep", "FINISH_STEP"},
    Caption{"CheckBoxDownSupport", "FINISH_SUPPORT"},
    Caption{"Text_ScaleTile", "MAIN_SCALE"},
    Caption{"TextWidth", "TIP_WIDTH"},
    Caption{"TextLength", "TIP_LENGTH"},
    Caption{"TextHeight", "TIP_HEIGHT"},
    Caption{"Text_KeepRatio", "MAIN_RATIO"},
    Caption{"Text_new", "MORE_NEW"},
    Caption{"Text_save", "MORE_SAVE"},
    Caption{"Text_open", "MORE_OPEN"},
    Caption{"Text_import", "MORE_IMPORT"},
    Caption{"Text_help", "MORE_HELP"},
    Caption{"Text_about", "MORE_ABOUT"},
};

float visibleWidth() { return engine::Director::getInstance()->getVisibleSize().width; }
float visibleHeight() { return engine::Director::getInstance()->getVisibleSize().height; }

// Places a widget by its engine position (origin bottom left) and anchor.
void placeAt(QWidget* widget, float x, float y, const Vec2& anchor)
{
    engine::placeWidget(widget, Vec2(x, y), anchor, engine::designSizeOf(widget));
}

// Engine y of a widget's top edge.
float topOf(const QWidget* widget) { return visibleHeight() - engine::toDesignPixels(widget->y()); }

void setTextOf(QWidget* widget, const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(QString::fromStdString(text));
}

} // namespace

MainScene* MainScene::create()
{
    auto* scene = new (std::nothrow) MainScene();
    if (scene && !scene->init()) {
        delete scene;
        return nullptr;
    }
    return scene;
}

engine::Scene* MainScene::createScene()
{
    MainScene* editor = create();
    if (!editor)
        return nullptr;
    auto* scene = new engine::Scene();
    editor->attachToScene(scene);
    return scene;
}

MainScene::MainScene() : buildParams(createParamPanel()) { setObjectName("mainScene"); }

MainScene::~MainScene()
{
    // The panel is kept when the program quits without the scene being left first.
    if (_entered)
        onExit();
    if (g_mainScene == this)
        g_mainScene = nullptr;
    // The 3D tree owns the camera; a tree never handed to a view is ours.
    camera = nullptr;
    if (_ownsLayer3D && layer3D)
        layer3D->release();
}

bool MainScene::init()
{
    engine::Director* director = engine::Director::getInstance();
    director->setClearColor(engine::Color4F(0.39215687f, 0.39215687f, 0.39215687f, 1.0f));
    AppDocument* document = AppDocument::getInstance();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    document->printerAddress = preferences->getStringForKey("WifiIp", AppDocument::DEFAULT_PRINTER_ADDRESS);
    document->printerPort = preferences->getIntegerForKey("WifiPort", AppDocument::DEFAULT_PRINTER_PORT);
    installShortcuts();
    createHistory();

    create3DView();
    initLights();
    pickCamera = camera;
    document->pixelWorldSize = getPixelWorldSize();
    updateCamera(viewCamera.cameraRotation);
    buildMainLayout();
    bindViewInput();

    g_mainScene = this;
    bindHistory();
    addDocumentLetters();
    makeProjectName();
    buildParams.colorTable = document->layerColors;
    return true;
}

void MainScene::attachToScene(engine::Scene* scene)
{
    engine::GLView* view = scene->getGLView();
    view->getRoot()->addChild(layer3D);
    if (_ownsLayer3D) {
        layer3D->release();
        _ownsLayer3D = false;
    }
    gizmo->registerInput(view->getInputDispatcher());
    scene->addLayer(this);
}

void MainScene::create3DView()
{
    layer3D = engine::Node::create();
    layer3D->retain();
    layer3D->setName("layer3D");
    createCamera();

    auto* grid = BackGroundDrawNode3d::create();
    layer3D->addChild(grid, 1);
    groundGrid = grid;

    outlineNode = engine::DrawNode3D::create(0);
    outlineNode->lineWidth = 2.0f;
    outlineNode->blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    outlineNode->depthTest = false;
    layer3D->addChild(outlineNode, kOverlayZ);

    sketchNode = SketchSpline::create();
    sketchNode->camera = camera;
    layer3D->addChild(sketchNode, kOverlayZ);

    letterNode = Model3DDrawNode::create();
    layer3D->addChild(letterNode);

    gizmo = TransCtrlSphere::create(this, &AppDocument::getInstance()->letters.letters);
    gizmo->camera = camera;
    gizmo->setPosition3D(Vec3::ZERO);
    gizmo->setCenterPosition(Vec3::ZERO);
    gizmo->setVisible(false);
    gizmo->commitOnRelease = true;
    layer3D->addChild(gizmo, kOverlayZ);

    layer3D->setCameraMask(kViewCameraMask, true);
}

void MainScene::createCamera()
{
    const float aspect = visibleWidth() / visibleHeight();
    camera = engine::Camera::createPerspective(kFieldOfView, aspect, kNearPlane, kFarPlane);
    camera->setPosition3D(Vec3(0.0f, 0.0f, viewCamera.cameraDistance));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    layer3D->addChild(camera, 0, "camera1");
}

void MainScene::initLights()
{
    ambientLight = engine::AmbientLight::create(engine::Color3B(100, 100, 100));
    directionLight = engine::DirectionLight::create(kDirectionLightAim, engine::Color3B(160, 60, 160));
    pointLight = engine::PointLight::create(Vec3(0.0f, 0.0f, 500.0f), engine::Color3B(150, 150, 150), 10000.0f);
    pointLight->setEnabled(false);
    spotLight = engine::SpotLight::create(kSpotLightAim, kSpotLightOffset, engine::Color3B(220, 200, 137), 0.0f,
                                          1.57f, 10000.0f);
    for (engine::BaseLight* light : std::initializer_list<engine::BaseLight*>{ambientLight, directionLight, pointLight, spotLight}) {
        light->retain();
        layer3D->addChild(light);
    }
}

void MainScene::addDocumentLetters()
{
    AppDocument* document = AppDocument::getInstance();
    int largestId = -1;
    for (const LetterModel& letter : document->letters.letters) {
        letterNode->addModel(letter);
        largestId = std::max(largestId, int(letter.id));
    }
    document->nextModelId = largestId + 1;
    letterNode->setCameraMask(kViewCameraMask, true);
}

// A new design is named by the time and a number; a design back from printing keeps its name.
void MainScene::makeProjectName()
{
    AppDocument* document = AppDocument::getInstance();
    if (document->returnedFromPrint) {
        projectName = document->projectPath;
        return;
    }
    static std::mt19937 random{std::random_device{}()};
    projectName = getTimeStamp() + "_" + std::to_string(std::uniform_int_distribution<int>(0, 1000)(random));
    document->projectPath = projectName;
}

// The keys act anywhere in the window, except that a focused text field keeps its own editing keys and a
// modal dialog or the text dialog blocks them.
void MainScene::installShortcuts()
{
    const std::array<std::pair<QKeySequence, void (MainScene::*)()>, 3> keys = {
        std::pair{QKeySequence(Qt::CTRL | Qt::Key_Z), &MainScene::onBtnUndo},
        std::pair{QKeySequence(Qt::CTRL | Qt::Key_Y), &MainScene::onBtnRedo},
        std::pair{QKeySequence(Qt::Key_Delete), &MainScene::onBtnDel},
    };
    for (const auto& [sequence, handler] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, handler = handler] {
            if (!dialogOpen())
                (this->*handler)();
        });
    }
}

// Whether one of the editor's dialogs (text, colour bands, plotter export, About, messages) is open: they
// keep the window's keys while they are.
bool MainScene::dialogOpen() const
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget* w) { return dynamic_cast<const DialogLayer*>(w) && !w->isHidden(); });
}

void MainScene::showEvent(QShowEvent* event)
{
    BaseScene::showEvent(event);
    if (!event->spontaneous() && !_entered) {
        _entered = true;
        onEnter();
    }
}

void MainScene::hideEvent(QHideEvent* event)
{
    BaseScene::hideEvent(event);
    if (!event->spontaneous() && _entered) {
        _entered = false;
        onExit();
    }
}

void MainScene::onEnter()
{
    modified = AppDocument::getInstance()->keptModified;
    g_editorViewMode = -1;
    resetView();
}

void MainScene::onExit()
{
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    _moreMenuSlide->stop();
    panelState->saveBuildParams();
    commandsSceneLeft();
}

// --- Layout ---

void MainScene::buildMainLayout()
{
    uiRoot = engine::loadLayout("mainlayer.csb", this);
    const float W = visibleWidth();
    const float H = visibleHeight();
    // Clicks on a panel stay there instead of reaching the 3D view below.
    for (QWidget* panel : uiRoot->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        panel->setAttribute(Qt::WA_NoMousePropagation);

    auto* menu = engine::findWidget<QWidget>(uiRoot, "PanelMenu");
    placeAt(menu, W * 0.5f, topOf(menu), Vec2(0.5f, 1.0f));
    btnUndo = engine::findWidget<QPushButton>(menu, "BtnUndo");
    btnRedo = engine::findWidget<QPushButton>(menu, "BtnRedo");
    btnDel = engine::findWidget<QPushButton>(menu, "BtnDel");
    btnUndo->setEnabled(false);
    btnRedo->setEnabled(false);
    connect(btnUndo, &QPushButton::clicked, this, &MainScene::onBtnUndo);
    connect(btnRedo, &QPushButton::clicked, this, &MainScene::onBtnRedo);
    connect(btnDel, &QPushButton::clicked, this, &MainScene::onBtnDel);

    paramPanel = engine::findWidget<QWidget>(uiRoot, "PanelDraw");
    placeAt(paramPanel, 4.0f, H - 20.0f, Vec2(0.0f, 1.0f));
    heightField = engine::findWidget<QLineEdit>(paramPanel, "TFHeight");
    wallWidthField = engine::findWidget<QLineEdit>(paramPanel, "TFWallWidth");
    leanAngleField = engine::findWidget<QLineEdit>(paramPanel, "TFLeanAngle");
    leanDistanceField = engine::findWidget<QLineEdit>(paramPanel, "TFTextLeanDis");
    outlineLengthField = engine::findWidget<QLineEdit>(paramPanel, "TFLength");
    outlineWidthField = engine::findWidget<QLineEdit>(paramPanel, "TFWidth");
    topStepHeightField = engine::findWidget<QLineEdit>(paramPanel, "TFUpStepH");
    bottomStepUpField = engine::findWidget<QLineEdit>(paramPanel, "TFDownStepUp");
    supportCheckBox = engine::findWidget<QCheckBox>(paramPanel, "CheckBoxDownSupport");
    outlineSlider = engine::findWidget<QSlider>(paramPanel, "Slider_Len");
    buildParamPanel();
    bindFileCommands();
    setOutlineCommandsEnabled(false);
    buildMoreMenu();

    auto* rightPanel = engine::findWidget<QWidget>(uiRoot, "RightPannel");
    placeAt(rightPanel, W - 80.0f, H - 66.0f, Vec2(0.0f, 1.0f));
    engine::findWidget<QWidget>(rightPanel, "PanelView")->hide();

    placeTopBar();
    prepareSizePanel();
    setCaptions();
    showDocumentOutlines();
    bindCommandWidgets();
}

void MainScene::placeTopBar()
{
    const float W = visibleWidth();
    const float H = visibleHeight();
    placeAt(engine::findWidget<QPushButton>(uiRoot, "Button_Login"), W - 160.0f, H - 20.0f, Vec2(0.5f, 0.5f));
    userNameText = engine::findWidget<QLabel>(uiRoot, "Text_Username");
    placeAt(userNameText, W - 210.0f, H - 40.0f, Vec2(1.0f, 0.5f));
    showStoredLogin();
}

void MainScene::showStoredLogin()
{
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    const bool loggedIn = preferences->getBoolForKey("UserLogin", false);
    const std::string text = loggedIn ? getText("WELCOME") + "," + preferences->getStringForKey("NickName") : "";
    userNameText->setText(QString::fromStdString(text));
    engine::findWidget<QPushButton>(uiRoot, "Button_Login")->setChecked(loggedIn);
}

void MainScene::prepareSizePanel()
{
    sizePanel = engine::findWidget<QWidget>(uiRoot, "PanelSize");
    sizePanel->hide();
}

void MainScene::setCaptions()
{
    for (const Caption& caption : kCaptions)
        setTextOf(engine::findWidget<QWidget>(uiRoot, caption.widget), getText(caption.key));
}

// A rebuilt editor shows the outlines the document still holds, at the scale they had.
void MainScene::showDocumentOutlines()
{
    AppDocument* document = AppDocument::getInstance();
    if (document->sourceOutlines.empty())
        return;
    showOutlineView(makeOutlineView(document->workingOutlines, document->outlineScale, true));
}

void MainScene::buildMoreMenu()
{
    const float W = visibleWidth();
    const float H = visibleHeight();
    auto* more = engine::findWidget<QPushButton>(uiRoot, "BtnMore");
    placeAt(more, W - 20.0f, H - 20.0f, Vec2(0.5f, 0.5f));
    connect(more, &QPushButton::clicked, this, &MainScene::onBtnMore);

    auto* panel = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    _moreMenuSlide = new QPropertyAnimation(panel, "pos", this);
    _moreMenuSlide->setDuration(int(MENU_SLIDE_SECONDS * 1000.0f));
    _moreMenuSlide->setEasingCurve(QEasingCurve::OutBounce);
    closeMenus();
    panel->hide();
    placeLanguageButtons();
}

void MainScene::placeLanguageButtons()
{
    const int language = engine::UserDefault::getInstance()->getIntegerForKey("LANGUAGE", -1);
    const std::array<std::pair<const char*, const char*>, 3> buttons = {
        std::pair{"BtnLanEn", "LANG_EN"}, std::pair{"BtnLanCh", "LANG_CH"}, std::pair{"BtnLanJa", "LANG_JA"}};
    auto* languages = engine::findWidget<QWidget>(uiRoot, "Panel_lan");
    for (int tag = 0; tag < int(buttons.size()); ++tag) {
        auto* button = engine::findWidget<QPushButton>(languages, buttons[std::size_t(tag)].first);
        engine::setTag(button, tag);
        button->setText(QString::fromStdString(getText(buttons[std::size_t(tag)].second)));
        engine::findWidget<QLabel>(button, "ImageSelect")->setVisible(tag == language);
    }
}

void MainScene::onBtnMore()
{
    engine::findWidget<QWidget>(uiRoot, "PanelView")->hide();
    if (_moreMenuSlide->state() == QAbstractAnimation::Running)
        return;
    auto* panel = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    panel->show();
    panel->raise();
    engine::findWidget<QWidget>(panel, "Panel_lan")->hide();
    _moreMenuSlide->setStartValue(panel->pos());
    _moreMenuSlide->setEndValue(engine::toQtTopLeft(Vec2(visibleWidth(), visibleHeight() - 80.0f), Vec2(1.0f, 1.0f),
                                                    engine::designSizeOf(panel)));
    _moreMenuSlide->start();
}

void MainScene::closeMenus()
{
    auto* panel = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    _moreMenuSlide->stop();
    placeAt(panel, visibleWidth() + engine::designSizeOf(panel).width, visibleHeight() - 60.0f, Vec2(1.0f, 1.0f));
    engine::findWidget<QWidget>(panel, "Panel_lan")->hide();
}

void MainScene::setOutlineCommandsEnabled(bool on)
{
    if (on) {
        outlineSlider->setValue(50);
    } else {
        outlineWidthField->setText("0");
        outlineLengthField->setText("0");
        outlineSlider->setValue(0);
    }
    for (const char* name : {"ButtonExtrude", "ButtonMirrorOutline"})
        engine::findWidget<QPushButton>(paramPanel, name)->setEnabled(on);
    for (QWidget* command : std::initializer_list<QWidget*>{outlineWidthField, outlineLengthField, outlineSlider})
        command->setEnabled(on);
}

// --- Outlines ---

void MainScene::drawOutlines(const ContourSet& outlines)
{
    outlineNode->vertexCount = 0;
    outlineNode->indexCount = 0;
    outlineNode->dirty = true;
    for (const auto& polyline : outlines) {
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vec2& from = polyline[i];
            const Vec2& to = polyline[(i + 1) % polyline.size()];
            outlineNode->drawLine(Vec3(from.x, from.y, 0.0f), Vec3(to.x, to.y, 0.0f), kOutlineColour);
        }
    }
}
