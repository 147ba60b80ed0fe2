// The editor's commands on outlines and letters, the plotter export and the More menu's About, Help and
// language buttons: the widgets are bound here and each handler forwards to the command logic.
#include "editor/MainScene.h"

#include "editor/commands/ColourBandCommand.h"
#include "editor/commands/FieldText.h"
#include "editor/dialogs/LayerColorBands.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/commands/LetterCommands.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/dialogs/OutlineExportSetting.h"
#include "editor/panel/ParamPanel.h"
#include "editor/commands/PltExportCommand.h"
#include "editor/SwitchablePorts.h"
#include "editor/dialogs/Text3DDlg.h"
#include "editor/view/TransformModes.h"

#include "app/AboutLayer.h"
#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <optional>

using engine::Vec2;

namespace {

constexpr int kLanguageCount = 3;
constexpr int kOutlineCursorPosition = 6;
constexpr int kModelPanelSlideMs = 500;
constexpr float kRightPanelInset = 80.0f;
const engine::Size kAboutSize(400.0f, 370.0f);
constexpr std::array<const char*, 3> kModelSizeFields = {"TextField_Len", "TextField_w", "TextField_h"};

float visibleWidth() { return engine::Director::getInstance()->getVisibleSize().width; }
float visibleHeight() { return engine::Director::getInstance()->getVisibleSize().height; }

QString qText(const std::string& text) { return QString::fromStdString(text); }

// A dialog over the scene, centred unless it was placed.
void showDialog(DialogLayer* dialog, QWidget* scene)
{
    dialog->setParent(scene);
    dialog->show();
    dialog->raise();
}

// A widget's top-left position when its lower-left corner stands at an engine position.
QPoint qtPositionOf(const QWidget* widget, const Vec2& lowerLeft)
{
    return engine::toQtTopLeft(lowerLeft, Vec2(0.0f, 0.0f), engine::designSizeOf(widget));
}

MainScene::SceneFactory& startSceneFactory()
{
    static MainScene::SceneFactory factory;
    return factory;
}

} // namespace

void MainScene::setStartSceneFactory(SceneFactory factory) { startSceneFactory() = std::move(factory); }

// The outline and letter commands with the scene as their view, the file choosers and the message boxes.
struct MainScene::CommandPorts final : editor::OutlineView, editor::LetterView, editor::UndoStepRecorder {
    explicit CommandPorts(MainScene& owner)
        : scene(owner),
          outlines(*AppDocument::getInstance(), owner.outlineScale, owner.outlineBounds, *this, *this, *owner.userPorts),
          letters(*AppDocument::getInstance(), *this, *this)
    {
    }

    // --- Outline display ---
    void drawOutlines(const ContourSet& polylines) override { scene.drawOutlines(polylines); }
    void showOutlineSize(const std::string& length, const std::string& width, editor::OutlineSizeField edited) override
    {
        scene.outlineLengthField->setText(qText(length));
        scene.outlineWidthField->setText(qText(width));
        if (edited == editor::OutlineSizeField::Length)
            scene.outlineLengthField->setCursorPosition(kOutlineCursorPosition);
        else if (edited == editor::OutlineSizeField::Width)
            scene.outlineWidthField->setCursorPosition(kOutlineCursorPosition);
    }
    void setSliderPosition(int position) override { scene.outlineSlider->setValue(position); }
    void outlinesReplaced(bool valid) override
    {
        scene.setOutlineCommandsEnabled(true);
        scene.panelState->setOutlinesValid(valid);
        scene.updateOuterTopWidgets(valid);
    }

    // --- Letter nodes and the model size panel ---
    bool isLetterShown(int32_t letterId) override
    {
        const engine::Node* sprite = scene.letterNode->getChildByTag(letterId);
        return sprite && sprite->isVisible();
    }
    void detachGizmo(int letterIndex) override
    {
        if (scene.gizmo->modelIndex == letterIndex)
            scene.gizmo->setVisible(false);
        scene.gizmo->modelIndex = -1;
    }
    void removeLetterAnimated(const LetterModel& letter) override { scene.letterNode->removeModelAnimated(letter); }
    void letterResized(const LetterModel& letter) override
    {
        scene.letterNode->refreshModelMesh(letter);
        scene.letterNode->refreshModelColors(letter);
        scene.showModelSize(scene.selectedIndex);
    }
    void setModelSizeText(int tag, const std::string& text) override
    {
        engine::findWidget<QLineEdit>(scene.sizePanel, kModelSizeFields.at(std::size_t(tag)))->setText(qText(text));
    }

    // --- Undo steps ---
    // The scene's undo history; the outline scale a command kept is the one Extrude builds at.
    void recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode) override
    {
        AppDocument::getInstance()->outlineScale = scene.outlineScale;
        scene.undoRecorder().recordOutlinesAndLetters(lettersWithGeometry, toolMode);
    }
    void recordLetters(int letterIndex) override { scene.undoRecorder().recordLetters(letterIndex); }

    MainScene& scene;
    editor::OutlineCommands outlines;
    editor::LetterCommands letters;
};

void MainScene::CommandPortsDeleter::operator()(CommandPorts* ports) const { delete ports; }

void MainScene::bindCommandWidgets()
{
    commandPorts.reset(new CommandPorts(*this));

    connect(outlineSlider, &QSlider::sliderMoved, this, [this] { onSliderLen(false); });
    connect(outlineSlider, &QSlider::sliderReleased, this, [this] { onSliderLen(true); });
    // A click beside the handle or a key moves it in one go: shown and kept at once.
    connect(outlineSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        onSliderLen(false);
        onSliderLen(true);
    });
    for (QLineEdit* field : {outlineLengthField, outlineWidthField})
        connect(field, &QLineEdit::returnPressed, this, [this, field] { onOutlineSizeKey(field); });
    auto bindButton = [this](QWidget* root, const char* name, void (MainScene::*handler)()) {
        connect(engine::findWidget<QPushButton>(root, name), &QPushButton::clicked, this, handler);
    };
    bindButton(paramPanel, "ButtonMirrorOutline", &MainScene::onButtonMirrorOutline);
    bindButton(paramPanel, "ButtonText", &MainScene::onButtonText);
    bindButton(paramPanel, "ButtonLayerColor", &MainScene::onButtonLayerColor);
    bindButton(uiRoot, "ButtonExportOutline", &MainScene::onButtonExportOutline);

    for (const char* name : kModelSizeFields) {
        auto* field = engine::findWidget<QLineEdit>(sizePanel, name);
        connect(field, &QLineEdit::textEdited, this, [this, field] { onSizeFieldEvent(field); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { onModelSizeKey(field); });
    }

    auto* more = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    bindButton(more, "BtnAbout", &MainScene::onBtnAbout);
    bindButton(more, "BtnHelp", &MainScene::onBtnHelp);
    for (const char* name : {"BtnLanEn", "BtnLanCh", "BtnLanJa"}) {
        auto* button = engine::findWidget<QPushButton>(more, name);
        connect(button, &QPushButton::clicked, this, [this, button] { onBtnLanguage(button); });
    }
}

void MainScene::commandsSceneLeft() { commandPorts->letters.sceneLeft(); }

// --- Outline commands ---

void MainScene::onSliderLen(bool released)
{
    const int position = outlineSlider->sliderPosition();
    if (released)
        commandPorts->outlines.releaseSlider(position);
    else
        commandPorts->outlines.previewSlider(position);
}

void MainScene::onOutlineSizeKey(QLineEdit* field)
{
    const editor::OutlineSizeField which = field == outlineLengthField ? editor::OutlineSizeField::Length
                                           : field == outlineWidthField ? editor::OutlineSizeField::Width
                                                                        : editor::OutlineSizeField::None;
    commandPorts->outlines.enterOutlineSize(which, field->text().toStdString());
}

void MainScene::onButtonMirrorOutline() { commandPorts->outlines.mirror(); }

void MainScene::onButtonText()
{
    Text3DDlg* dialog = Text3DDlg::create();
    if (!dialog)
        return;
    dialog->callback = [this](QWidget* sender, void* data) {
        onTextDialogResult(engine::getTag(sender), *static_cast<const TextOutlineParams*>(data));
    };
    showDialog(dialog, this);
}

void MainScene::onTextDialogResult(int buttonTag, const TextOutlineParams& params)
{
    commandPorts->outlines.textDialogClosed(buttonTag, params);
}

// --- Letter commands ---

void MainScene::onBtnDel() { selectedIndex = commandPorts->letters.deleteSelected(selectedIndex, toolMode); }

void MainScene::onSizeFieldEvent(QLineEdit* field)
{
    const std::string text = field->text().toStdString();
    const std::string limited = editor::limitSizeDecimals(text);
    if (limited != text)
        field->setText(qText(limited));
}

void MainScene::onModelSizeKey(QLineEdit* field)
{
    const bool keepRatio = engine::findWidget<QCheckBox>(sizePanel, "CheckBox_1")->isChecked();
    commandPorts->letters.enterModelSize(selectedIndex, engine::getTag(field), field->text().toStdString(), keepRatio);
}

void MainScene::onButtonLayerColor()
{
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    std::optional<float> letterHeight;
    if (selectedIndex >= 0 && std::size_t(selectedIndex) < letters.size())
        letterHeight = letters[std::size_t(selectedIndex)].body.getAABB().getSize().z;
    LayerColorTable table = buildParams.colorTable;
    table.modelHeight = editor::colourBandModelHeight(letterHeight, heightField->text().toStdString());
    LayerColorSetting* dialog = LayerColorSetting::create(table);
    if (!dialog)
        return;
    dialog->callback = [this](QWidget*, void* data) { onLayerColorResult(*static_cast<const LayerColorTable*>(data)); };
    showDialog(dialog, this);
}

void MainScene::onLayerColorResult(const LayerColorTable& table)
{
    AppDocument* document = AppDocument::getInstance();
    if (editor::applyColourBandResult(table, buildParams.colorTable, *document, selectedIndex, *commandPorts))
        letterNode->refreshModelColors(document->letters.letters[std::size_t(selectedIndex)]);
}

// --- Plotter export ---

void MainScene::onButtonExportOutline()
{
    OutlineExportSetting::openFor(this, AppDocument::getInstance()->letters.letters,
                                  [this](const editor::OutlineExportOptions& options) { onOutlineExportChosen(options); });
}

void MainScene::onOutlineExportChosen(const editor::OutlineExportOptions& options)
{
    editor::exportPltToChosenFile(options, AppDocument::getInstance()->letters.letters, *userPorts, *userPorts,
                                  engine::Application::getCurrentLanguage());
}

// --- More menu ---

void MainScene::onBtnAbout()
{
    AboutLayer* about = AboutLayer::create("", kAboutSize);
    if (about) {
        const engine::Size size = about->getContentSize();
        about->setPosition(Vec2((visibleWidth() - size.width) / 2.0f, (visibleHeight() - size.height) / 2.0f));
        showDialog(about, this);
    }
    closeMenus();
}

void MainScene::onBtnHelp() { engine::findWidget<QWidget>(uiRoot, "Panel_lan")->show(); }

// The program starts again at the splash in the chosen language.
void MainScene::onBtnLanguage(QPushButton* button)
{
    const int language = engine::getTag(button);
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    if (language == preferences->getIntegerForKey("LANGUAGE", -1) || language < 0 || language >= kLanguageCount)
        return;
    preferences->setIntegerForKey("LANGUAGE", language);
    loadLanguageTable(LanguageTable::fileForLanguage(language));
    if (!startSceneFactory())
        return;
    if (engine::Scene* splash = startSceneFactory()())
        engine::Director::getInstance()->replaceScene(splash);
}

// --- Drag control ---

// The document's busy flag stays as it is: nothing would clear it again, and undo, redo and the tool buttons
// would stay dead.
void MainScene::onBtnDragCtrl()
{
    toggleModelPanel();
    modified = true;
    toolMode = editor::TOOL_SKETCH;
    curveEditMode = true;
    if (highlightedToolButton)
        highlightedToolButton->setChecked(false);
    highlightedToolButton = engine::findWidget<QPushButton>(uiRoot, "BtnDragCtrl");
    highlightedToolButton->setChecked(true);
}

void MainScene::toggleModelPanel()
{
    auto* tree = engine::findWidget<QWidget>(uiRoot, "PanelModelTree");
    QWidget* panel = tree->isHidden() ? engine::findWidget<QWidget>(uiRoot, "PanelModelList") : tree;
    for (auto* running : panel->findChildren<QParallelAnimationGroup*>(Qt::FindDirectChildrenOnly))
        running->stop();
    if (panel->isHidden())
        return;
    auto* rightPanel = engine::findWidget<QWidget>(uiRoot, "RightPannel");
    auto* slide = new QParallelAnimationGroup(panel);
    const std::array<std::pair<QWidget*, QPoint>, 2> moves = {
        std::pair{panel, qtPositionOf(panel, Vec2(visibleWidth(), 0.0f))},
        std::pair{rightPanel, QPoint(qtPositionOf(rightPanel, Vec2(visibleWidth() - kRightPanelInset, 0.0f)).x(),
                                     rightPanel->y())}};
    for (const auto& [widget, target] : moves) {
        auto* move = new QPropertyAnimation(widget, "pos", slide);
        move->setDuration(kModelPanelSlideMs);
        move->setEasingCurve(QEasingCurve::OutBounce);
        move->setEndValue(target);
        slide->addAnimation(move);
    }
    connect(slide, &QAbstractAnimation::finished, this, &MainScene::afterModelPanelSlide);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainScene::afterModelPanelSlide()
{
    for (const char* name : {"PanelModelList", "PanelModelTree"}) {
        auto* panel = engine::findWidget<QWidget>(uiRoot, name);
        panel->hide();
        panel->move(qtPositionOf(panel, Vec2(visibleWidth(), 0.0f)));
    }
    auto* rightPanel = engine::findWidget<QWidget>(uiRoot, "RightPannel");
    rightPanel->move(qtPositionOf(rightPanel, Vec2(visibleWidth() - kRightPanelInset, 0.0f)).x(), rightPanel->y());
}
