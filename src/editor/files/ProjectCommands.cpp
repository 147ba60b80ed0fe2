#include "editor/files/ProjectCommands.h"

#include "editor/files/FileChoice.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "engine/core/FileUtils.h"

#include <algorithm>
#include <cstdio>

namespace editor {

namespace {

constexpr const char* LMX_EXTENSION = ".lmx";
constexpr int PROMPT_OK = 0;
constexpr int PROMPT_CANCEL = 1;
constexpr int MAX_NAME_NUMBER = 10000;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withPath(const std::string& text, const std::string& path) { return text + "\n" + path; }

} // namespace

std::string openDialogTitle(engine::LanguageType language)
{
    return dialogTitle({"打开文件", "打开ファイル ", "Open File"}, language);
}

std::string saveDialogTitle(engine::LanguageType language)
{
    return dialogTitle({"保存文件", "保存ファイル ", "Save File"}, language);
}

std::string newProjectName(const std::string& timeStamp, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return timeStamp + "_" + digits;
}

std::string projectNameOfPath(const std::string& path)
{
    return endsWith(toLower(path), LMX_EXTENSION) ? path.substr(0, path.size() - 4) : path;
}

ProjectCommands::ProjectCommands(SceneRoles scene, UndoCommands& undo, AppDocument& document,
                                 engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                 UndoRedoManager& history)
    : _scene(scene), _undo(undo), _document(document), _dialogs(dialogs), _messages(messages), _history(history)
{
}

void ProjectCommands::onBtnNew()
{
    if (_scene.history.curveEditActive())
        return;
    _scene.letters.closeMenus();
    _scene.letters.hideSizePanel();
    if (needsSavePrompt()) {
        onSavePromptForNew(askSavePrompt());
        return;
    }
    resetDocument();
}

// OK with a cancelled or failed save keeps the design; Cancel discards it.
void ProjectCommands::onSavePromptForNew(int tag)
{
    if (tag == PROMPT_OK && !onBtnSave())
        return;
    resetDocument();
}

void ProjectCommands::onBtnOpen()
{
    _scene.letters.closeMenus();
    const auto path = _dialogs.chooseOpenFile(openDialogTitle(engine::Application::getCurrentLanguage()),
                                              PROJECT_FILE_FILTER);
    if (path)
        openWithPrompt(*path);
}

void ProjectCommands::openWithPrompt(const std::string& path)
{
    _pendingOpenPath = path;
    if (needsSavePrompt()) {
        onSavePromptForOpen(askSavePrompt());
        return;
    }
    openProject(path);
}

// OK saves over the file the design came from, or asks for a file for a design never opened; a save that
// is cancelled or fails stops the Open.
void ProjectCommands::onSavePromptForOpen(int tag)
{
    if (tag == PROMPT_OK) {
        const bool saved = _document.openedFilePath.empty() ? onBtnSave() : saveTo(_document.openedFilePath);
        if (!saved)
            return;
    }
    openProject(_pendingOpenPath);
}

bool ProjectCommands::onBtnSave()
{
    const std::optional<std::string> target =
        editor::chooseSaveTarget(_dialogs, _messages, saveDialogTitle(engine::Application::getCurrentLanguage()),
                                 PROJECT_FILE_FILTER, LMX_EXTENSION);
    return target && saveTo(*target);
}

bool ProjectCommands::saveTo(const std::string& target)
{
    _document.outlineScale = _scene.history.undoSceneState().outlineScale;
    if (!saveProjectFile(target, _writer)) {
        _messages.showMessage(getText("TIP_WARNING"), withPath(getText("TIP_SAVEFAIL"), target));
        return false;
    }
    _scene.design.setModified(false);
    return true;
}

bool ProjectCommands::openProject(const std::string& path)
{
    ProjectData data;
    if (!readProjectFile(path, data)) {
        _messages.showMessage(getText("TIP_WARNING"), withPath(getText("FILE_OPEN_FAIL"), path));
        return false;
    }
    _scene.history.clearDesignView();
    clearDocument();
    _history.reset();
    _scene.history.setUndoButtonsEnabled(true, false);
    _scene.history.resetCamera();
    _undo.pushInitialUndoState();
    takeOpenedProject(data, path);
    _scene.design.showOutlineView(makeOutlineView(_document.workingOutlines, 1.0f, !_document.workingOutlines.empty()));
    _scene.letters.addLetterSprites();
    _scene.history.resetView();
    _undo.pushInitialUndoState();
    int32_t nextId = 0;
    for (const LetterModel& letter : _document.letters.letters)
        nextId = std::max(nextId, letter.id + 1);
    _document.nextModelId = nextId;
    return true;
}

void ProjectCommands::takeOpenedProject(ProjectData& data, const std::string& path)
{
    _document.sourceOutlines = std::move(data.sourceOutlines);
    _document.sourceCharacters.clear();
    _document.workingOutlines = std::move(data.workingOutlines);
    _document.trailingValue = data.trailingValue;
    _document.letters.letters = std::move(data.letters);
    _document.openedFilePath = path;
    const std::string name = projectNameOfPath(path);
    const size_t slash = name.find_last_of('/');
    _document.projectPath = slash == std::string::npos ? name : name.substr(slash + 1);
    _scene.history.setProjectName(name);
}

bool ProjectCommands::needsSavePrompt() const
{
    return _scene.design.isModified() && (!_document.workingOutlines.empty() || !_document.letters.letters.empty());
}

int ProjectCommands::askSavePrompt()
{
    return _messages.askOkCancel(getText("TIP_SAVE"), getText("FILE_SAVE")) ? PROMPT_OK : PROMPT_CANCEL;
}

void ProjectCommands::clearDocument()
{
    _document.sourceOutlines.clear();
    _document.sourceCharacters.clear();
    _document.workingOutlines.clear();
    _document.nextModelId = 0;
    _document.letters.clear();
    _document.sketchSpline.points.clear();
}

void ProjectCommands::resetDocument()
{
    _scene.history.clearDesignView();
    _scene.design.setOutlineCommandsEnabled(false);
    _scene.design.updateOuterTopWidgets(true);
    _scene.design.setModified(false);
    clearDocument();
    _document.openedFilePath.clear();
    _history.reset();
    _scene.history.setUndoButtonsEnabled(false, false);
    _scene.history.resetCamera();
    const std::string name =
        newProjectName(getTimeStamp(), std::uniform_int_distribution<int>(0, MAX_NAME_NUMBER)(_random));
    _document.projectPath = name;
    _scene.history.setProjectName(name);
    _undo.pushInitialUndoState();
    _scene.history.resetView();
}

} // namespace editor
