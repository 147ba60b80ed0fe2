// MainScene: Import, Extrude and STL export over the document, with their dialogs and messages.
#include "editor/MainSceneHosts.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "editor/files/DocumentChecks.h"
#include "editor/view/TransformModes.h"
#include "engine/ui/Layout.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr unsigned short kViewCameraMask = static_cast<unsigned short>(engine::CameraFlag::USER1);

} // namespace

// --- What the commands ask of the scene ---

void MainScene::FilesHost::showOutlineSize(const std::string& length, const std::string& width)
{
    _scene.outlineLengthField->setText(QString::fromStdString(length));
    _scene.outlineWidthField->setText(QString::fromStdString(width));
}

void MainScene::FilesHost::setOutlinesValid(bool valid) { _scene.panelState->setOutlinesValid(valid); }

void MainScene::FilesHost::addLetterNode(const LetterModel& letter)
{
    _scene.letterNode->addModel(letter);
    _scene.letterNode->setCameraMask(kViewCameraMask, true);
}

void MainScene::FilesHost::selectImportedLetter(int index, const engine::Vec3& centre)
{
    _scene.setTransformMode(editor::TOOL_MOVE);
    _scene.gizmo->setMode(0);
    _scene.viewHost->showLetterSelected(_scene.selectedIndex, false);
    _scene.viewHost->showLetterSelected(index, true);
    _scene.selectedIndex = index;
    _scene.highlightToolButton(engine::findWidget<QPushButton>(_scene.uiRoot, "BtnTransMove"));
    _scene.placeGizmo(centre);
}

// --- Commands ---

void MainScene::bindFileCommands()
{
    AppDocument& document = *AppDocument::getInstance();
    filesHost = std::make_unique<FilesHost>(*this);
    letterFactory = std::make_unique<editor::BuilderLetterFactory>(builder);
    fileCommands = std::make_unique<editor::FileCommands>(
        editor::FileCommands::Ports{document, *userPorts, *userPorts, *filesHost, undoRecorder()}, buildParams.colorTable,
        letterColor);
    extrudeCommand = std::make_unique<editor::ExtrudeCommand>(
        editor::ExtrudeCommand::Ports{document, *userPorts, *filesHost, undoRecorder(), *letterFactory}, letterColor);

    connect(engine::findWidget<QPushButton>(paramPanel, "ButtonImport"), &QPushButton::clicked, this,
            &MainScene::onBtnImport);
    connect(engine::findWidget<QPushButton>(paramPanel, "ButtonExtrude"), &QPushButton::clicked, this,
            &MainScene::onButtonExtrude);
    auto* more = engine::findWidget<QWidget>(uiRoot, "PanelMore");
    connect(engine::findWidget<QPushButton>(more, "BtnImport"), &QPushButton::clicked, this, &MainScene::onBtnImport);
    connect(engine::findWidget<QPushButton>(more, "BtnExport"), &QPushButton::clicked, this, &MainScene::onBtnExport);
}

void MainScene::setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    userPorts->use(dialogs, messages);
}

void MainScene::onBtnImport() { fileCommands->onBtnImport(); }

void MainScene::onBtnExport() { fileCommands->onBtnExport(); }

void MainScene::onButtonExtrude() { extrudeCommand->onButtonExtrude(collectBuildParams()); }

bool MainScene::checkFaceLimit(const LetterModel& candidate)
{
    return editor::checkFaceLimit(AppDocument::getInstance()->letters, candidate, *userPorts);
}

bool MainScene::outlinesValid(const OutlineGroups& groups) const { return editor::outlinesValid(groups); }
