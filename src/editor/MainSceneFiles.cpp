// MainScene: Import, Extrude and STL export over the document, with their dialogs and messages.
#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "editor/SwitchablePorts.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "engine/ui/Layout.h"

#include <QPushButton>

namespace editor {

void MainScene::bindFileCommands()
{
    AppDocument& document = *AppDocument::getInstance();
    _letterFactory = std::make_unique<BuilderLetterFactory>(_builder);
    _fileCommands = std::make_unique<FileCommands>(
        FileCommands::Ports{document, *_userPorts, *_userPorts, *_roles, *_roles, undoRecorder()},
        _buildParams.colorTable, _letterColor);
    _extrudeCommand = std::make_unique<ExtrudeCommand>(
        ExtrudeCommand::Ports{document, *_userPorts, *_roles, *_roles, undoRecorder(), *_letterFactory}, _letterColor);

    connect(engine::findWidget<QPushButton>(_paramPanel, "ButtonImport"), &QPushButton::clicked, this,
            &MainScene::onBtnImport);
    connect(engine::findWidget<QPushButton>(_paramPanel, "ButtonExtrude"), &QPushButton::clicked, this,
            &MainScene::onButtonExtrude);
    auto* more = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    connect(engine::findWidget<QPushButton>(more, "BtnImport"), &QPushButton::clicked, this, &MainScene::onBtnImport);
    connect(engine::findWidget<QPushButton>(more, "BtnExport"), &QPushButton::clicked, this, &MainScene::onBtnExport);
}

void MainScene::setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    _userPorts->use(dialogs, messages);
}

void MainScene::onBtnImport() { _fileCommands->onBtnImport(); }

void MainScene::onBtnExport() { _fileCommands->onBtnExport(); }

void MainScene::onButtonExtrude() { _extrudeCommand->onButtonExtrude(collectBuildParams()); }

} // namespace editor
