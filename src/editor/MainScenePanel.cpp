// MainScene: the construction parameter panel bound to its widgets, the outline display, and the scene as the
// design view of its logic.
#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/SwitchablePorts.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/files/DocumentChecks.h"
#include "editor/panel/ParamPanel.h"
#include "editor/panel/ParamPanelBinder.h"
#include "engine/platform/MessageBoxMessages.h"
#include "engine/platform/QtFileDialogs.h"
#include "engine/render/DrawNode3D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"
#include "geometry/OutlinePaths.h"

#include <QLineEdit>
#include <QSlider>

#include <array>
#include <utility>

namespace editor {
namespace {

// The text cursor of an edited outline size field stands here.
constexpr int kOutlineCursorPosition = 6;
// Colour of every segment that drawOutlines draws.
const engine::Color4F kOutlineColour(0.0f, 1.0f, 1.0f, 1.0f);

// Texts of the panel's labels and buttons; the panel's buttons of other commands are bound with them.
constexpr std::array<std::pair<const char*, const char*>, 10> kPanelTexts = {{
    {"TextCloseUp", "MAIN_TOP"},
    {"TextCloseDown", "MAIN_BUTTOM"},
    {"TextLeanPlace", "MAIN_LEANDOWN"},
    {"Text_Unit", "MAIN_UNIT"},
    {"ButtonMirrorOutline", "MAIN_MIRROR"},
    {"ButtonText", "MAIN_TEXT"},
    {"ButtonImport", "MAIN_IMPORT"},
    {"ButtonExtrude", "MAIN_3D"},
    {"ButtonExportOutline", "MAIN_OUTLINE"},
    {"BtnPrint", "MAIN_PRINT"},
}};

} // namespace

// --- The scene as its logic's design view ---

void MainScene::RoleAdapter::showOutlineSize(const std::string& length, const std::string& width,
                                             OutlineSizeField edited)
{
    // Both fields are rewritten; only the field being edited gets its cursor put back at
    // kOutlineCursorPosition, and any other value leaves both cursors where setText put them.
    _scene._outlineLengthField->setText(QString::fromStdString(length));
    _scene._outlineWidthField->setText(QString::fromStdString(width));
    if (edited == OutlineSizeField::Length)
        _scene._outlineLengthField->setCursorPosition(kOutlineCursorPosition);
    else if (edited == OutlineSizeField::Width)
        _scene._outlineWidthField->setCursorPosition(kOutlineCursorPosition);
}

void MainScene::RoleAdapter::setSliderPosition(int position) { _scene._outlineSlider->setValue(position); }

void MainScene::RoleAdapter::setOutlinesValid(bool valid) { _scene._panelState->setOutlinesValid(valid); }

engine::Vec4 MainScene::RoleAdapter::refreshOutlineBounds()
{
    // Recomputed from the document's working outlines and cached in the scene before it is
    // returned.
    _scene._outlineBounds = getPathsBounds(AppDocument::getInstance()->workingOutlines);
    return _scene._outlineBounds;
}

void MainScene::RoleAdapter::setDocumentPenWidth(float penWidth) { AppDocument::getInstance()->penWidth = penWidth; }

// --- Outline display ---

void MainScene::drawOutlines(const ContourSet& outlines)
{
    // Zero counts empty the node's buffers and the dirty flag marks it for rebuild, so each call
    // replaces the drawing instead of adding to it.
    _outlineNode->vertexCount = 0;
    _outlineNode->indexCount = 0;
    _outlineNode->dirty = true;
    for (const auto& polyline : outlines) {
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const engine::Vec2& from = polyline[i];
            // The modulo closes each outline: with 3 points the segments run 0-1, 1-2 and 2-0; a
            // single point gives one zero-length segment, and an empty polyline gives none.
            const engine::Vec2& to = polyline[(i + 1) % polyline.size()];
            _outlineNode->drawLine(engine::Vec3(from.x, from.y, 0.0f), engine::Vec3(to.x, to.y, 0.0f), kOutlineColour);
        }
    }
}

void MainScene::showOutlineView(const OutlineView& view)
{
    AppDocument& document = *AppDocument::getInstance();
    _outlineBounds = view.bounds;
    setOutlineCommandsEnabled(view.commandsEnabled);
    drawOutlines(view.drawn);
    _outlineLengthField->setText(QString::fromStdString(view.lengthText));
    _outlineWidthField->setText(QString::fromStdString(view.widthText));
    // The slider follows the view's scale only while outline commands are enabled.
    if (view.commandsEnabled)
        _outlineSlider->setValue(scaleToSliderPosition(view.scale));
    // Validity is judged from the document's source outlines, not from the outlines being drawn,
    // and it also decides the outer and top widgets.
    const bool valid = outlinesValid(document.sourceOutlines);
    _panelState->setOutlinesValid(valid);
    updateOuterTopWidgets(valid);
}

// --- Panel ---

LetterParams& MainScene::createParamPanel()
{
    // The adapter and the dialog and message ports are made first because ParamPanel is built over
    // them; the returned parameters belong to _panelState.
    _roles = std::make_unique<RoleAdapter>(*this);
    _userPorts = std::make_unique<SwitchablePorts>(
        std::make_unique<engine::QtFileDialogs>(this),
        std::make_unique<engine::MessageBoxMessages>(this, [](const std::string& key) { return getText(key); }));
    _panelState = std::make_unique<ParamPanel>(engine::userPreferences(), *_userPorts, *_roles);
    return _panelState->buildParams();
}

void MainScene::buildParamPanel()
{
    // Each named label or button gets its text from the language table by its key.
    for (const auto& [name, key] : kPanelTexts)
        engine::setWidgetText(engine::findWidget<QWidget>(_uiRoot, name), getText(key));
    // Order matters: the binder is made over the panel state, the saved parameters are loaded, and
    // only then do the widgets show them.
    _panelBinder = std::make_unique<ParamPanelBinder>(_paramPanel, *_panelState);
    _panelState->loadBuildParams();
    _panelBinder->syncWidgets();
}

void MainScene::updateOuterTopWidgets(bool show)
{
    // Each state change is followed by syncWidgets, so the panel's widgets show the new state.
    _panelState->updateOuterTopWidgets(show);
    _panelBinder->syncWidgets();
}

const LetterParams& MainScene::collectBuildParams()
{
    // The widgets are synced after collecting, and the returned reference points into _panelState.
    const LetterParams& params = _panelState->collectBuildParams();
    _panelBinder->syncWidgets();
    return params;
}

} // namespace editor
