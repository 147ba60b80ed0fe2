// The editor's commands on outlines and letters, the plotter export, the More menu's About, Help and
// language buttons, and the update dialog: the widgets are bound here and each handler forwards to the
// command logic.
#include "editor/MainSceneRoles.h"

#include "app/AboutLayer.h"
#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "base/LanguageTable.h"
#include "cloud/UpdateCheck.h"
#include "cloud/UpdateDlg.h"
#include "editor/SwitchablePorts.h"
#include "editor/commands/ColourBandCommand.h"
#include "editor/commands/LetterCommands.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/commands/PltExportCommand.h"
#include "editor/dialogs/LayerColorBands.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/dialogs/OutlineExportSetting.h"
#include "editor/dialogs/Text3DDlg.h"
#include "editor/history/UndoCommands.h"
#include "editor/view/TransformModes.h"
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
#include <utility>

namespace editor {
namespace {

using engine::Vec2;

// The More menu's three language buttons; onBtnLanguage ignores any tag outside
// 0..kLanguageCount-1.
constexpr int kLanguageCount = 3;
// The length of both moves in the model panel slide, in milliseconds.
constexpr int kModelPanelSlideMs = 500;
// After the slide, RightPannel's lower-left corner stands this far left of the screen's right
// edge, both as the animation target and when afterModelPanelSlide snaps it.
constexpr float kRightPanelInset = 80.0f;
// The size the About layer is created with; centring uses the layer's own content size.
const engine::Size kAboutSize(400.0f, 370.0f);

// Read on every call, so placements follow the current visible size.
float screenWidth() { return engine::Director::getInstance()->getVisibleSize().width; }
float screenHeight() { return engine::Director::getInstance()->getVisibleSize().height; }

using engine::qText;

// A widget's top-left position when its lower-left corner stands at an engine position.
QPoint qtPositionOf(const QWidget* widget, const Vec2& lowerLeft)
{
    // The anchor (0, 0) marks the given point as the widget's lower-left corner; the widget's
    // design size is needed to derive its top-left from that.
    return engine::toQtTopLeft(lowerLeft, Vec2(0.0f, 0.0f), engine::designSizeOf(widget));
}

// A function-local static: it exists on first use and stays empty until a factory is registered,
// which onBtnLanguage checks.
MainScene::SceneFactory& startSceneFactory()
{
    static MainScene::SceneFactory factory;
    return factory;
}

} // namespace

// Replaces any earlier factory; an empty one makes a language change stop after storing and
// loading the language.
void MainScene::setStartSceneFactory(SceneFactory factory) { startSceneFactory() = std::move(factory); }

void MainScene::bindCommandWidgets()
{
    AppDocument& document = *AppDocument::getInstance();
    // The commands keep the outline bounds, the roles, the undo recorder and the user ports, so
    // those must exist first, and this must run before the connections below, whose handlers use
    // the commands.
    _outlineCommands =
        std::make_unique<OutlineCommands>(document, _outlineBounds, *_roles, undoRecorder(), *_userPorts);
    _letterCommands = std::make_unique<LetterCommands>(document, *_roles, undoRecorder());

    // A drag previews only; the release below keeps the scale with one undo step.
    connect(_outlineSlider, &QSlider::sliderMoved, this, [this] { onSliderLen(false); });
    connect(_outlineSlider, &QSlider::sliderReleased, this, [this] { onSliderLen(true); });
    // A click beside the handle or a key moves it in one go: shown and kept at once.
    connect(_outlineSlider, &QSlider::actionTriggered, this, [this](int action) {
        // SliderMove is the drag already served by sliderMoved; any other action (a step, a page,
        // min or max) jumps at once, and Qt has already moved sliderPosition when this signal
        // fires, so preview then release records the jump as one step.
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        onSliderLen(false);
        onSliderLen(true);
    });
    // Both fields share one handler, which tells them apart by pointer.
    for (QLineEdit* field : {_outlineLengthField, _outlineWidthField})
        connect(field, &QLineEdit::returnPressed, this, [this, field] { onOutlineSizeKey(field); });
    bindButton(_paramPanel, "ButtonMirrorOutline", &MainScene::onButtonMirrorOutline);
    bindButton(_paramPanel, "ButtonText", &MainScene::onButtonText);
    bindButton(_paramPanel, "ButtonLayerColor", &MainScene::onButtonLayerColor);
    bindButton(_uiRoot, "ButtonExportOutline", &MainScene::onButtonExportOutline);

    for (const char* name : kModelSizeFields) {
        auto* field = engine::findWidget<QLineEdit>(_sizePanel, name);
        // textEdited fires only for typing, not for setText, so onSizeFieldEvent writing the field
        // back does not call itself again.
        connect(field, &QLineEdit::textEdited, this, [this, field] { onSizeFieldEvent(field); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { onModelSizeKey(field); });
    }

    auto* more = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    bindButton(more, "BtnAbout", &MainScene::onBtnAbout);
    bindButton(more, "BtnHelp", &MainScene::onBtnHelp);
    // Each button's tag is its language index.
    for (const char* name : {"BtnLanEn", "BtnLanCh", "BtnLanJa"}) {
        auto* button = engine::findWidget<QPushButton>(more, name);
        connect(button, &QPushButton::clicked, this, [this, button] { onBtnLanguage(button); });
    }
}

// --- Outline commands ---

void MainScene::onSliderLen(bool released)
{
    // The handle's position, which during a drag may be ahead of the slider's value.
    const int position = _outlineSlider->sliderPosition();
    if (released)
        _outlineCommands->releaseSlider(position);
    else
        _outlineCommands->previewSlider(position);
}

void MainScene::onOutlineSizeKey(QLineEdit* field)
{
    // A field that is neither outline field is passed as None.
    const OutlineSizeField which = field == _outlineLengthField ? OutlineSizeField::Length
                                           : field == _outlineWidthField ? OutlineSizeField::Width
                                                                        : OutlineSizeField::None;
    _outlineCommands->enterOutlineSize(which, field->text().toStdString());
}

void MainScene::onButtonMirrorOutline() { _outlineCommands->mirror(); }

void MainScene::onButtonText()
{
    Text3DDlg* dialog = Text3DDlg::create();
    if (!dialog)
        return;
    // The tag of the sending button tells the command which button closed the dialog.
    dialog->callback = [this](QWidget* sender, void* data) {
        onTextDialogResult(engine::getTag(sender), *static_cast<const TextOutlineParams*>(data));
    };
    dialog->showOver(this);
}

void MainScene::onTextDialogResult(int buttonTag, const TextOutlineParams& params)
{
    _outlineCommands->textDialogClosed(buttonTag, params);
}

// --- Letter commands ---

void MainScene::onBtnDel() { _selectedIndex = _letterCommands->deleteSelected(_selectedIndex, _toolMode); }

void MainScene::onSizeFieldEvent(QLineEdit* field)
{
    const std::string text = field->text().toStdString();
    // Text with at most two decimals comes back unchanged and is not rewritten, so the cursor
    // stays where the user is typing.
    const std::string limited = limitSizeDecimals(text);
    if (limited != text)
        field->setText(qText(limited));
}

void MainScene::onModelSizeKey(QLineEdit* field)
{
    // The keep-ratio check box goes along; the field's tag (0, 1 or 2) tells the command which
    // size was entered.
    const bool keepRatio = engine::findWidget<QCheckBox>(_sizePanel, "CheckBox_1")->isChecked();
    _letterCommands->enterModelSize(_selectedIndex, engine::getTag(field), field->text().toStdString(), keepRatio);
}

void MainScene::onButtonLayerColor()
{
    // -1 means no selection, so the index is checked against the list before the letter's AABB z
    // extent is taken as its height.
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    std::optional<float> letterHeight;
    if (_selectedIndex >= 0 && std::size_t(_selectedIndex) < letters.size())
        letterHeight = letters[std::size_t(_selectedIndex)].body.getAABB().getSize().z;
    // The dialog gets a copy; the build parameters change only through applyColourBandResult.
    LayerColorTable table = _buildParams.colorTable;
    table.modelHeight = colourBandModelHeight(letterHeight, _heightField->text().toStdString());
    LayerColorSetting* dialog = LayerColorSetting::create(table);
    if (!dialog)
        return;
    dialog->callback = [this](QWidget*, void* data) { onLayerColorResult(*static_cast<const LayerColorTable*>(data)); };
    dialog->showOver(this);
}

void MainScene::onLayerColorResult(const LayerColorTable& table)
{
    AppDocument* document = AppDocument::getInstance();
    // The selected letter's colours are redrawn only when the result was applied, with the same
    // index given to the apply call.
    if (applyColourBandResult(table, _buildParams.colorTable, *document, _selectedIndex, undoRecorder()))
        _letterNode->refreshModelColors(document->letters.letters[std::size_t(_selectedIndex)]);
}

// --- Plotter export ---

void MainScene::onButtonExportOutline()
{
    OutlineExportSetting::openFor(this, AppDocument::getInstance()->letters.letters,
                                  [this](const OutlineExportOptions& options) { onOutlineExportChosen(options); });
}

void MainScene::onOutlineExportChosen(const OutlineExportOptions& options)
{
    // The switchable ports serve both as the file dialogs and as the messages, so scripted ports
    // cover the whole export.
    exportPltToChosenFile(options, AppDocument::getInstance()->letters.letters, *_userPorts, *_userPorts,
                                  engine::Application::getCurrentLanguage());
}

// --- More menu ---

void MainScene::onBtnAbout()
{
    AboutLayer* about = AboutLayer::create("", kAboutSize);
    if (about) {
        const engine::Size size = about->getContentSize();
        // Centred in engine coordinates: on a 1280 × 720 screen a 400 × 370 layer stands at (440,
        // 175).
        about->setPosition(Vec2((screenWidth() - size.width) / 2.0f, (screenHeight() - size.height) / 2.0f));
        about->showOver(this);
    }
    // The menus close even when the layer could not be made.
    closeMenus();
}

void MainScene::showUpdateDialogOnce()
{
    // The check's result is taken once, so a later event or visit opens no second dialog.
    if (!takeUpdateToShow())
        return;
    UpdateDlg* dialog = UpdateDlg::create();
    if (!dialog)
        return;
    const engine::Size size = dialog->getContentSize();
    dialog->setPosition(Vec2((screenWidth() - size.width) / 2.0f, (screenHeight() - size.height) / 2.0f));
    dialog->showOver(this);
}

// The update check may end while the editor is on screen: its dialog shows then, or at the next visit.
void MainScene::bindUpdateNotice()
{
    // Kept so unbindUpdateNotice can remove it.
    _updateListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EVENT_UPDATE_AVAILABLE, [this](engine::EventCustom*) {
            // An event while the scene is not entered shows nothing now; the dialog waits for the
            // next visit.
            if (isEntered())
                showUpdateDialogOnce();
        });
}

void MainScene::unbindUpdateNotice()
{
    // The member is cleared before removal, so a second unbind passes null instead of a removed
    // listener.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(std::exchange(_updateListener, nullptr));
}

// Help only shows the language panel; closeMenus hides it again.
void MainScene::onBtnHelp() { engine::findWidget<QWidget>(_uiRoot, "Panel_lan")->show(); }

// The program starts again at the splash in the chosen language.
void MainScene::onBtnLanguage(QPushButton* button)
{
    const int language = engine::getTag(button);
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // Choosing the stored language, or a tag out of range, does nothing; with no stored language
    // the default -1 lets any valid choice through.
    if (language == preferences->getIntegerForKey("LANGUAGE", -1) || language < 0 || language >= kLanguageCount)
        return;
    preferences->setIntegerForKey("LANGUAGE", language);
    // The table is loaded before the splash is made, so the splash's texts use the new language.
    loadLanguageTable(LanguageTable::fileForLanguage(language));
    // Without a registered factory the language is stored and loaded but the editor stays.
    if (!startSceneFactory())
        return;
    // A null splash keeps the editor; otherwise the director replaces it.
    if (engine::Scene* splash = startSceneFactory()())
        engine::Director::getInstance()->replaceScene(splash);
}

// --- Drag control ---

// The document's busy flag stays as it is: nothing would clear it again, and undo, redo and the tool buttons
// would stay dead.
void MainScene::onBtnDragCtrl()
{
    toggleModelPanel();
    _modified = true;
    // TOOL_SKETCH makes setTransformMode ignore the tool buttons while the curve tool holds the
    // mode.
    _toolMode = TOOL_SKETCH;
    _curveEditMode = true;
    // Only one tool button stays checked.
    if (_highlightedToolButton)
        _highlightedToolButton->setChecked(false);
    _highlightedToolButton = engine::findWidget<QPushButton>(_uiRoot, "BtnDragCtrl");
    _highlightedToolButton->setChecked(true);
}

void MainScene::toggleModelPanel()
{
    auto* tree = engine::findWidget<QWidget>(_uiRoot, "PanelModelTree");
    // The tree when it is shown, else the list.
    QWidget* panel = tree->isHidden() ? engine::findWidget<QWidget>(_uiRoot, "PanelModelList") : tree;
    // A slide still running is stopped so two groups never move the same widgets;
    // DeleteWhenStopped frees it, and since a stopped animation emits no finished, its
    // afterModelPanelSlide never runs.
    for (auto* running : panel->findChildren<QParallelAnimationGroup*>(Qt::FindDirectChildrenOnly))
        running->stop();
    // A hidden panel has nothing to slide out.
    if (panel->isHidden())
        return;
    auto* rightPanel = engine::findWidget<QWidget>(_uiRoot, "RightPannel");
    // Parented to the panel, so the next toggle finds it among the panel's direct children.
    auto* slide = new QParallelAnimationGroup(panel);
    // The panel goes to the right edge; RightPannel moves only sideways, keeping its y: on a
    // 1280-wide screen its lower-left x ends at 1200.
    const std::array<std::pair<QWidget*, QPoint>, 2> moves = {
        std::pair{panel, qtPositionOf(panel, Vec2(screenWidth(), 0.0f))},
        std::pair{rightPanel, QPoint(qtPositionOf(rightPanel, Vec2(screenWidth() - kRightPanelInset, 0.0f)).x(),
                                     rightPanel->y())}};
    for (const auto& [widget, target] : moves) {
        auto* move = new QPropertyAnimation(widget, "pos", slide);
        move->setDuration(kModelPanelSlideMs);
        move->setEasingCurve(QEasingCurve::OutBounce);
        move->setEndValue(target);
        slide->addAnimation(move);
    }
    // Only a slide that reaches its end parks the panels.
    connect(slide, &QAbstractAnimation::finished, this, &MainScene::afterModelPanelSlide);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainScene::afterModelPanelSlide()
{
    // Both panels end hidden at the right edge, whichever one slid.
    for (const char* name : {"PanelModelList", "PanelModelTree"}) {
        auto* panel = engine::findWidget<QWidget>(_uiRoot, name);
        panel->hide();
        panel->move(qtPositionOf(panel, Vec2(screenWidth(), 0.0f)));
    }
    auto* rightPanel = engine::findWidget<QWidget>(_uiRoot, "RightPannel");
    // The same x as the animation target with the current y, so the end state holds even if the
    // animation fell short.
    rightPanel->move(qtPositionOf(rightPanel, Vec2(screenWidth() - kRightPanelInset, 0.0f)).x(), rightPanel->y());
}

} // namespace editor
