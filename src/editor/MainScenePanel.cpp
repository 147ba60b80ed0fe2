// MainScene: the construction parameter panel bound to its widgets.
#include "editor/MainSceneHosts.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "engine/platform/MessageBoxMessages.h"
#include "engine/platform/QtFileDialogs.h"
#include "engine/ui/Layout.h"
#include "geometry/OutlinePaths.h"

#include <QLabel>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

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

void setTitle(QWidget* widget, const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(QString::fromStdString(text));
}

} // namespace

void MainScene::PanelHost::setDocumentPenWidth(float penWidth) { AppDocument::getInstance()->penWidth = penWidth; }

engine::Vec4 MainScene::PanelHost::refreshOutlineBounds()
{
    _scene.outlineBounds = getPathsBounds(AppDocument::getInstance()->workingOutlines);
    return _scene.outlineBounds;
}

LetterParams& MainScene::createParamPanel()
{
    userPorts = std::make_unique<editor::SwitchablePorts>(std::make_unique<engine::QtFileDialogs>(this),
                                                          std::make_unique<engine::MessageBoxMessages>(
                                                              this, [](const std::string& key) { return getText(key); }));
    panelHost = std::make_unique<PanelHost>(*this);
    panelState = std::make_unique<editor::ParamPanel>(engine::userPreferences(), *userPorts, *panelHost);
    return panelState->buildParams();
}

void MainScene::buildParamPanel()
{
    for (const auto& [name, key] : kPanelTexts)
        setTitle(engine::findWidget<QWidget>(uiRoot, name), getText(key));
    panelBinder = std::make_unique<editor::ParamPanelBinder>(paramPanel, *panelState);
    panelState->loadBuildParams();
    panelBinder->syncWidgets();
}

void MainScene::showUpMode(int mode)
{
    panelState->showUpMode(mode);
    panelBinder->syncWidgets();
}

void MainScene::showDownMode(int mode)
{
    panelState->showDownMode(mode);
    panelBinder->syncWidgets();
}

void MainScene::updateOuterTopWidgets(bool show)
{
    panelState->updateOuterTopWidgets(show);
    panelBinder->syncWidgets();
}

const LetterParams& MainScene::collectBuildParams()
{
    const LetterParams& params = panelState->collectBuildParams();
    panelBinder->syncWidgets();
    return params;
}
