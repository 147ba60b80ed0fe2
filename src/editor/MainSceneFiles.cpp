// MainScene: Import, Extrude and STL export over the document, with their dialogs and messages. Import and
// Extrude do their long part in the background; the scene takes no input until they have ended.
#include "editor/MainSceneRoles.h"

#include "app/AppDocument.h"
#include "editor/SwitchablePorts.h"
#include "editor/files/CommandWork.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "engine/ui/Layout.h"

#include <QPushButton>

namespace editor {

// Needs createParamPanel and createHistory to have run first: _roles and _userPorts are read here,
// and undoRecorder() dereferences _undoCommands.
void MainScene::bindFileCommands()
{
    AppDocument& document = *AppDocument::getInstance();
    _letterFactory = std::make_unique<BuilderLetterFactory>(_builder);
    _fileCommands = std::make_unique<FileCommands>(
        FileCommands::Ports{document, *_userPorts, *_userPorts, *_roles, *_roles, undoRecorder()},
        _buildParams.colorTable, _letterColor);
    _extrudeCommand = std::make_unique<ExtrudeCommand>(
        ExtrudeCommand::Ports{document, *_userPorts, *_roles, *_roles, undoRecorder(), *_letterFactory}, _letterColor);
    // One work object serves both commands, so while either runs the callback disables the scene
    // and both button handlers refuse new work.
    _commandWork = std::make_unique<BackgroundCommandWork>([this](bool running) { setCommandWorkRunning(running); });
    _fileCommands->useWork(*_commandWork);
    _extrudeCommand->useWork(*_commandWork);

    bindButton(_paramPanel, "ButtonImport", &MainScene::onBtnImport);
    bindButton(_paramPanel, "ButtonExtrude", &MainScene::onButtonExtrude);
    auto* more = engine::findWidget<QWidget>(_uiRoot, "PanelMore");
    bindButton(more, "BtnImport", &MainScene::onBtnImport);
    bindButton(more, "BtnExport", &MainScene::onBtnExport);
}

void MainScene::setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    _userPorts->use(dialogs, messages);
}

void MainScene::onBtnImport()
{
    // A click during a running import or extrusion is dropped, not queued.
    if (!commandWorkRunning())
        _fileCommands->onBtnImport();
}

void MainScene::onBtnExport() { _fileCommands->onBtnExport(); }

void MainScene::onButtonExtrude()
{
    if (!commandWorkRunning())
        _extrudeCommand->onButtonExtrude(collectBuildParams());
}

void MainScene::setCommandWorkRunning(bool running)
{
    // Disabling the scene widget stops input to it and to its child widgets until the callback
    // reports that the work has ended.
    setEnabled(!running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// False before bindFileCommands has made the work object, so early calls never block the buttons.
bool MainScene::commandWorkRunning() const { return _commandWork && _commandWork->busy(); }

void MainScene::waitForCommandWork() const
{
    // Blocks the calling thread until background work ends; does nothing before binding.
    if (_commandWork)
        _commandWork->waitUntilIdle();
}

} // namespace editor
