#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "app/BackGroundDrawNode3d.h"
#include "app/DialogLayer.h"
#include "app/Model3DDrawNode.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "cloud/AccountControls.h"
#include "editor/SwitchablePorts.h"
#include "editor/commands/LetterCommands.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "editor/files/ProjectCommands.h"
#include "editor/history/OutlineView.h"
#include "editor/history/UndoCommands.h"
#include "editor/panel/ParamPanel.h"
#include "editor/panel/ParamPanelBinder.h"
#include "editor/view/ViewGestures.h"
#include "editor/view/ViewInputAdapter.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/Light.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MenuRows.h"
#include "engine/ui/OutsideClickWatcher.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QEasingCurve>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <new>
#include <random>

namespace editor {

using engine::Vec2;
using engine::Vec3;

// Set at the end of init and cleared by the destructor only when it still points at this scene.
MainScene* g_mainScene = nullptr;
// Reset to -1 each time the scene is entered.
int g_editorViewMode = -1;

namespace {

// Perspective projection: 60 degree field of view, near plane 0.1, far plane 10000.
constexpr float kFieldOfView = 60.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 10000.0f;
// Spot light position and aim, passed to SpotLight::create in initLights.
const Vec3 kSpotLightOffset(-500.0f, -500.0f, 2000.0f);
const Vec3 kSpotLightAim(0.5f, 0.5f, -2.0f);
const Vec3 kDirectionLightAim(-1.0f, -1.0f, -1.0f);
// Z order shared by the outline, sketch and gizmo nodes, above the letters (0) and the ground grid
// (1).
constexpr int kOverlayZ = 1000;

// Whether the slide-in menu is on the screen, wholly or sliding.
bool menuShown(const QWidget* panel)
{
    // Visibility alone is not enough: closeMenus parks the panel just off the right edge without
    // hiding it. Parked at x from W to W + width, it no longer meets the parent's rect and counts
    // as closed.
    return panel->isVisible() && panel->geometry().intersects(panel->parentWidget()->rect());
}

// Texts of the layout's captions, field rows and finish boxes.
struct Caption {
    const char* widget;
    const char* key;
};
// Layout widget name and language key for each caption; one key can serve several widgets, as
// PARAM_FILL does for the upper and lower fill rows.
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
    Caption{"Text_export", "MORE_EXPORT"},
    Caption{"Text_help", "MORE_HELP"},
    Caption{"Text_about", "MORE_ABOUT"},
};

using engine::placeAt;
using engine::visibleHeight;
using engine::visibleWidth;

// Engine y of a widget's top edge.
float topOf(const QWidget* widget) { return visibleHeight() - engine::toDesignPixels(widget->y()); }

} // namespace

MainScene* MainScene::create()
{
    // Null when allocation fails or init returns false; a failed init deletes the scene first.
    auto* scene = new (std::nothrow) MainScene();
    if (scene && !scene->init()) {
        delete scene;
        return nullptr;
    }
    return scene;
}

engine::Scene* MainScene::createScene() { return createSceneWith(create()); }

// `_buildParams` comes from createParamPanel before the body runs.
MainScene::MainScene() : _buildParams(createParamPanel()) { setObjectName("mainScene"); }

// The three role interfaces all resolve to the same `_roles` object.
DesignView& MainScene::designView() { return *_roles; }

LetterView& MainScene::letterView() { return *_roles; }

HistoryHost& MainScene::historyHost() { return *_roles; }

MainScene::~MainScene()
{
    // The panel is kept when the program quits without the scene being left first.
    if (isEntered())
        onExit();
    // Login and update notice bindings made in init are undone on every destruction, entered or
    // not.
    unbindLogin();
    unbindUpdateNotice();
    if (g_mainScene == this)
        g_mainScene = nullptr;
}

bool MainScene::init()
{
    engine::Director* director = engine::Director::getInstance();
    // Mid grey clear colour (100 of 255 on each channel).
    director->setClearColor(engine::Color4F(0.39215687f, 0.39215687f, 0.39215687f, 1.0f));
    AppDocument* document = AppDocument::getInstance();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // Printer address and port come from the preferences, with the document's defaults when none
    // is stored.
    document->printerAddress = preferences->getStringForKey("WifiIp", AppDocument::DEFAULT_PRINTER_ADDRESS);
    document->printerPort = preferences->getIntegerForKey("WifiPort", AppDocument::DEFAULT_PRINTER_PORT);
    installShortcuts();
    createHistory();

    create3DView();
    initLights();
    // Picking uses the view camera, so this must follow create3DView, which creates `camera`.
    pickCamera = camera;
    // The pixel world size depends on the camera just created.
    document->pixelWorldSize = getPixelWorldSize();
    // Places the camera along the stored view rotation before the layout is built.
    updateCamera(_viewCamera.cameraRotation);
    buildMainLayout();
    bindViewInput();
    bindLogin();
    bindUpdateNotice();

    g_mainScene = this;
    bindHistory();
    addDocumentLetters();
    makeProjectName();
    // The build parameters take their own copy of the document's layer colours.
    _buildParams.colorTable = document->layerColors;
    return true;
}

void MainScene::registerViewInput(engine::InputDispatcher& dispatcher) { _gizmo->registerInput(dispatcher); }

void MainScene::create3DView()
{
    createLayer3D();
    createCamera();

    layer3D->addChild(BackGroundDrawNode3d::create(), 1, "groundGrid");

    // Outlines are drawn two pixels wide, blended over the scene without a depth test, so letters
    // never hide them.
    _outlineNode = engine::DrawNode3D::create(0);
    _outlineNode->lineWidth = 2.0f;
    _outlineNode->blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _outlineNode->depthTest = false;
    layer3D->addChild(_outlineNode, kOverlayZ, "outlineNode");

    _sketchNode = SketchSpline::create();
    _sketchNode->camera = camera;
    layer3D->addChild(_sketchNode, kOverlayZ, "sketchNode");

    _letterNode = Model3DDrawNode::create();
    layer3D->addChild(_letterNode, 0, "letterNode");

    // The gizmo is given the address of the document's letter list, not a copy of it.
    _gizmo = TransCtrlSphere::create(this, &AppDocument::getInstance()->letters.letters);
    _gizmo->camera = camera;
    _gizmo->setPosition3D(Vec3::ZERO);
    _gizmo->setCenterPosition(Vec3::ZERO);
    _gizmo->setVisible(false);
    _gizmo->commitOnRelease = true;
    layer3D->addChild(_gizmo, kOverlayZ, "gizmo");

    // The camera mask is set after every node above is added; letters added later get it again in
    // addDocumentLetters.
    layer3D->setCameraMask(kViewCameraMask, true);
}

void MainScene::createCamera()
{
    // The aspect ratio follows the visible area, so the projection matches the window shape.
    const float aspect = visibleWidth() / visibleHeight();
    camera = engine::Camera::createPerspective(kFieldOfView, aspect, kNearPlane, kFarPlane);
    camera->setPosition3D(Vec3(0.0f, 0.0f, _viewCamera.cameraDistance));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    // USER1 ties this camera to nodes carrying the view camera mask.
    camera->setCameraFlag(engine::CameraFlag::USER1);
    layer3D->addChild(camera, 0, "camera1");
}

void MainScene::initLights()
{
    ambientLight = engine::AmbientLight::create(engine::Color3B(100, 100, 100));
    directionLight = engine::DirectionLight::create(kDirectionLightAim, engine::Color3B(160, 60, 160));
    pointLight = engine::PointLight::create(Vec3(0.0f, 0.0f, 500.0f), engine::Color3B(150, 150, 150), 10000.0f);
    // The point light is created but stays off; the other three lights are on.
    pointLight->setEnabled(false);
    spotLight = engine::SpotLight::create(kSpotLightAim, kSpotLightOffset, engine::Color3B(220, 200, 137), 0.0f,
                                          1.57f, 10000.0f);
    // Each light is retained as well as added, since the scene's own fields keep pointing at it.
    for (engine::BaseLight* light : std::initializer_list<engine::BaseLight*>{ambientLight, directionLight, pointLight, spotLight}) {
        light->retain();
        layer3D->addChild(light);
    }
}

void MainScene::addDocumentLetters()
{
    AppDocument* document = AppDocument::getInstance();
    // The next letter id is one past the largest present: ids 3 and 7 give 8; no letters give 0.
    int largestId = -1;
    for (const LetterModel& letter : document->letters.letters) {
        _letterNode->addModel(letter);
        largestId = std::max(largestId, int(letter.id));
    }
    document->nextModelId = largestId + 1;
    // Models added here arrive after create3DView's mask call, so the mask is applied again.
    _letterNode->setCameraMask(kViewCameraMask, true);
}

// A new design is named by the time and a number; a design back from printing keeps its name.
void MainScene::makeProjectName()
{
    AppDocument* document = AppDocument::getInstance();
    // A design back from printing keeps its path as its name and leaves the path as it is.
    if (document->returnedFromPrint) {
        _projectName = document->projectPath;
        return;
    }
    // Seeded once per process; the suffix is drawn from 0 to 1000 inclusive, e.g. the timestamp
    // plus "_417".
    static std::mt19937 random{std::random_device{}()};
    _projectName = getTimeStamp() + "_" + std::to_string(std::uniform_int_distribution<int>(0, 1000)(random));
    document->projectPath = _projectName;
}

// The keys act anywhere in the window, except that a focused text field keeps its own editing keys and a
// modal dialog, the text dialog or a running import or build blocks them.
void MainScene::installShortcuts()
{
    // Ctrl+Z undoes, Ctrl+Y redoes, Delete removes, each through the same handler as its button.
    const std::array<std::pair<QKeySequence, void (MainScene::*)()>, 3> keys = {
        std::pair{QKeySequence(Qt::CTRL | Qt::Key_Z), &MainScene::onBtnUndo},
        std::pair{QKeySequence(Qt::CTRL | Qt::Key_Y), &MainScene::onBtnRedo},
        std::pair{QKeySequence(Qt::Key_Delete), &MainScene::onBtnDel},
    };
    for (const auto& [sequence, handler] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The handler is copied into the lambda because C++17 cannot capture a structured binding
        // directly.
        connect(shortcut, &QShortcut::activated, this, [this, handler = handler] {
            if (!dialogOpen() && !commandWorkRunning())
                (this->*handler)();
        });
    }
}

// Whether one of the editor's dialogs (text, colour bands, plotter export, About, messages) is open: they
// keep the window's keys while they are.
bool MainScene::dialogOpen() const
{
    // Searches every descendant, not only direct children; a dialog that is hidden does not count.
    const QList<QWidget*> children = findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget* w) { return dynamic_cast<const DialogLayer*>(w) && !w->isHidden(); });
}

void MainScene::onEnter()
{
    // The modified flag is taken back from the document, so it survives leaving and re-entering
    // the scene.
    _modified = AppDocument::getInstance()->keptModified;
    g_editorViewMode = -1;
    resetView();
    showUpdateDialogOnce();
}

void MainScene::onExit()
{
    // Stops the scene's scheduled work and the menu slide, then saves the build parameters.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    _moreMenuSlide->stop();
    _panelState->saveBuildParams();
    _letterCommands->sceneLeft();
}

// --- Layout ---

void MainScene::buildMainLayout()
{
    _uiRoot = engine::loadLayout("mainlayer.csb", this);
    // Texts of disabled widgets turn grey throughout the layout.
    engine::greyTextWhenDisabled(_uiRoot);
    const float W = visibleWidth();
    const float H = visibleHeight();
    // Clicks on a panel stay there instead of reaching the 3D view below.
    for (QWidget* panel : _uiRoot->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        panel->setAttribute(Qt::WA_NoMousePropagation);

    auto* menu = engine::findWidget<QWidget>(_uiRoot, "PanelMenu");
    placeAt(menu, W * 0.5f, topOf(menu), Vec2(0.5f, 1.0f));
    _btnUndo = engine::findWidget<QPushButton>(menu, "BtnUndo");
    _btnRedo = engine::findWidget<QPushButton>(menu, "BtnRedo");
    // Undo and redo start disabled; the history enables them once it has steps.
    _btnUndo->setEnabled(false);
    _btnRedo->setEnabled(false);
    bindButton(menu, "BtnUndo", &MainScene::onBtnUndo);
    bindButton(menu, "BtnRedo", &MainScene::onBtnRedo);
    bindButton(menu, "BtnDel", &MainScene::onBtnDel);

    _paramPanel = engine::findWidget<QWidget>(_uiRoot, "PanelDraw");
    // The parameter panel hangs by its top-left corner, 4 to the right of the left edge and 20
    // below the top.
    placeAt(_paramPanel, 4.0f, H - 20.0f, Vec2(0.0f, 1.0f));
    _heightField = engine::findWidget<QLineEdit>(_paramPanel, "TFHeight");
    _outlineLengthField = engine::findWidget<QLineEdit>(_paramPanel, "TFLength");
    _outlineWidthField = engine::findWidget<QLineEdit>(_paramPanel, "TFWidth");
    _outlineSlider = engine::findWidget<QSlider>(_paramPanel, "Slider_Len");
    buildParamPanel();
    bindFileCommands();
    // After buildParamPanel, so the outline fields and slider it found start at zero and disabled.
    setOutlineCommandsEnabled(false);
    buildMoreMenu();

    auto* rightPanel = engine::findWidget<QWidget>(_uiRoot, "RightPannel");
    placeAt(rightPanel, W - 80.0f, H - 66.0f, Vec2(0.0f, 1.0f));
    // The view panel starts hidden; onBtnMore hides it again whenever the menu button is pressed.
    engine::findWidget<QWidget>(rightPanel, "PanelView")->hide();

    placeTopBar();
    prepareSizePanel();
    setCaptions();
    showDocumentOutlines();
    bindCommandWidgets();
}

void MainScene::bindButton(QWidget* root, const char* name, void (MainScene::*handler)())
{
    connect(engine::findWidget<QPushButton>(root, name), &QPushButton::clicked, this, handler);
}

void MainScene::placeTopBar()
{
    const float W = visibleWidth();
    const float H = visibleHeight();
    placeAt(engine::findWidget<QPushButton>(_uiRoot, "Button_Login"), W - 160.0f, H - 20.0f, Vec2(0.5f, 0.5f));
    _userNameText = engine::findWidget<QLabel>(_uiRoot, "Text_Username");
    placeAt(_userNameText, W - 210.0f, H - 40.0f, Vec2(1.0f, 0.5f));
    showStoredLogin();
}

void MainScene::showStoredLogin()
{
    // The welcome text is passed only when someone is logged in; null shows the logged-out state.
    const std::string welcome =
        cloud::welcomeText(",", engine::UserDefault::getInstance()->getStringForKey("NickName"));
    cloud::showAccount(engine::findWidget<QPushButton>(_uiRoot, "Button_Login"), _userNameText,
                       cloud::isLoggedIn() ? &welcome : nullptr);
}

void MainScene::prepareSizePanel()
{
    _sizePanel = engine::findWidget<QWidget>(_uiRoot, "PanelSize");
    _sizePanel->hide();
}

void MainScene::setCaptions()
{
    for (const Caption& caption : kCaptions)
        engine::setWidgetText(engine::findWidget<QWidget>(_uiRoot, caption.widget), getText(caption.key));
}

// A rebuilt editor shows the outlines the document still holds, at the scale they had.
void MainScene::showDocumentOutlines()
{
    AppDocument* document = AppDocument::getInstance();
    // Only a document with source outlines redraws them; the working outlines and kept scale are
    // shown.
    if (document->sourceOutlines.empty())
        return;
    showOutlineView(makeOutlineView(document->workingOutlines, document->outlineScale, true));
}

void MainScene::buildMoreMenu()
{
    const float W = visibleWidth();
    const float H = visibleHeight();
    auto* more = engine::findWidget<QPushButton>(_uiRoot, "BtnMore");
    placeAt(more, W - 20.0f, H - 20.0f, Vec2(0.5f, 0.5f));
    connect(more, &QPushButton::clicked, this, &MainScene::onBtnMore);

    auto* panel = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    _moreMenuSlide = new QPropertyAnimation(panel, "pos", this);
    // The slide lasts MENU_SLIDE_SECONDS, converted to milliseconds, and ends with a bounce.
    _moreMenuSlide->setDuration(int(MENU_SLIDE_SECONDS * 1000.0f));
    _moreMenuSlide->setEasingCurve(QEasingCurve::OutBounce);
    // closeMenus stops the animation, so it must run after `_moreMenuSlide` exists.
    closeMenus();
    panel->hide();
    placeLanguageButtons();
    // The menu closes at a press anywhere outside it, at Escape, and after any of its commands has run; a
    // row responds on its whole width.
    auto* watcher = new engine::OutsideClickWatcher(this, {panel, more}, [this] { closeMenus(); });
    watcher->closeOnEscape([panel] { return menuShown(panel); });
    new engine::MenuRows(panel);
    // Help is left out; the others close the menu through a queued call, after their own command
    // has run.
    for (auto* button : panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->objectName() != "BtnHelp")
            connect(button, &QPushButton::clicked, this, &MainScene::closeMenus, Qt::QueuedConnection);
}

void MainScene::placeLanguageButtons()
{
    // -1 when no language is stored, so no button shows the selection mark.
    const int language = engine::UserDefault::getInstance()->getIntegerForKey("LANGUAGE", -1);
    const std::array<std::pair<const char*, const char*>, 3> buttons = {
        std::pair{"BtnLanEn", "LANG_EN"}, std::pair{"BtnLanCh", "LANG_CH"}, std::pair{"BtnLanJa", "LANG_JA"}};
    auto* languages = engine::findWidget<QWidget>(_uiRoot, "Panel_lan");
    // Each button's tag is its index, the same number the LANGUAGE preference stores.
    for (int tag = 0; tag < int(buttons.size()); ++tag) {
        auto* button = engine::findWidget<QPushButton>(languages, buttons[std::size_t(tag)].first);
        engine::setTag(button, tag);
        button->setText(QString::fromStdString(getText(buttons[std::size_t(tag)].second)));
        engine::findWidget<QLabel>(button, "ImageSelect")->setVisible(tag == language);
    }
}

// ☰ opens the menu, or closes it when it is open.
void MainScene::onBtnMore()
{
    engine::findWidget<QWidget>(_uiRoot, "PanelView")->hide();
    auto* panel = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    if (menuShown(panel)) {
        closeMenus();
        return;
    }
    // A press while the menu is still sliding is ignored.
    if (_moreMenuSlide->state() == QAbstractAnimation::Running)
        return;
    panel->show();
    panel->raise();
    engine::findWidget<QWidget>(panel, "Panel_lan")->hide();
    // Slides from the parked spot to a top-right corner at the right edge, 80 below the top.
    _moreMenuSlide->setStartValue(panel->pos());
    _moreMenuSlide->setEndValue(engine::toQtTopLeft(Vec2(visibleWidth(), visibleHeight() - 80.0f), Vec2(1.0f, 1.0f),
                                                    engine::designSizeOf(panel)));
    _moreMenuSlide->start();
}

void MainScene::closeMenus()
{
    auto* panel = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    _moreMenuSlide->stop();
    // Parks the panel with its left edge on the right screen edge, its top 60 below the top, still
    // shown.
    placeAt(panel, visibleWidth() + engine::designSizeOf(panel).width, visibleHeight() - 60.0f, Vec2(1.0f, 1.0f));
    engine::findWidget<QWidget>(panel, "Panel_lan")->hide();
}

void MainScene::setOutlineCommandsEnabled(bool on)
{
    if (on) {
        // Enabled outline commands put the slider at its middle, 50; disabled ones zero the size
        // fields and the slider.
        _outlineSlider->setValue(50);
    } else {
        _outlineWidthField->setText("0");
        _outlineLengthField->setText("0");
        _outlineSlider->setValue(0);
    }
    for (const char* name : {"ButtonExtrude", "ButtonMirrorOutline"})
        engine::findWidget<QPushButton>(_paramPanel, name)->setEnabled(on);
    for (QWidget* command : std::initializer_list<QWidget*>{_outlineWidthField, _outlineLengthField, _outlineSlider})
        command->setEnabled(on);
}

} // namespace editor
