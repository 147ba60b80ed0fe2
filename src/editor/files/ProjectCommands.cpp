/*
 * Runs the editor's New, Open, Save and close commands on one shared AppDocument and the scene
 * roles that show it. New and Open first ask needsSavePrompt whether a modified design with
 * content is at stake. If so, askSavePrompt turns the user's answer into a PROMPT_ tag, and
 * onSavePromptForNew or onSavePromptForOpen then stops, saves first, or goes on. Open stores its
 * path in _pendingOpenPath so the prompt handler can open it after the save. Opening reads the
 * file into a ProjectData before anything is cleared, so a refused file leaves the design as it
 * was. Every write goes through writeProject, which reports a failure together with the path.
 */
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

// projectNameOfPath compares this against the lower-cased path, and its length of four is what
// that function cuts off.
constexpr const char* LMX_EXTENSION = ".lmx";
// This is the inclusive upper bound of the random number in a new project name. Since
// newProjectName pads to four digits, 10000 prints as five.
constexpr int MAX_NAME_NUMBER = 10000;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Gives the message text with the path on a line of its own.
std::string withPath(const std::string& text, const std::string& path) { return text + "\n" + path; }

// Only a design that holds something is worth the question.
bool designNeedsSavePrompt(bool modified, const AppDocument& document)
{
    // A design that is modified but has neither working outlines nor letters goes on without the
    // question.
    return modified && (!document.workingOutlines.empty() || !document.letters.letters.empty());
}

// A failed write names the file.
bool writeProject(const std::string& target, engine::UserMessages& messages, const ProjectByteWriter& writer)
{
    // saveProjectFile takes the bytes from the AppDocument instance itself; `writer` only replaces
    // the final write of those bytes.
    if (saveProjectFile(target, writer))
        return true;
    messages.showMessage(getText("TIP_WARNING"), withPath(getText("TIP_SAVEFAIL"), target));
    return false;
}

std::optional<std::string> chooseProjectTarget(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    // The dialog title follows the application's current language, and the extension is passed to
    // chooseSaveTarget together with the filter.
    return editor::chooseSaveTarget(dialogs, messages, saveDialogTitle(engine::Application::getCurrentLanguage()),
                                    PROJECT_FILE_FILTER, LMX_EXTENSION);
}

} // namespace

bool mayCloseWithDesign(bool modified, AppDocument& document, engine::FileDialogs& dialogs,
                        engine::UserMessages& messages, const ProjectByteWriter& writer)
{
    // A design that is unmodified or empty may close at once, without any dialog.
    if (!designNeedsSavePrompt(modified, document))
        return true;
    // Don't save and Cancel return from inside the switch, so only Save falls through to the write
    // below.
    switch (messages.askSaveChanges(getText("TIP_SAVE"), getText("FILE_SAVE"))) {
    case engine::SaveAnswer::DontSave: return true;
    case engine::SaveAnswer::Cancel: return false;
    case engine::SaveAnswer::Save: break;
    }
    // takeOpenedProject sets openedFilePath and resetDocument clears it. The optional always holds
    // a value here, so the emptiness test is what decides whether the file dialog is needed.
    std::optional<std::string> target = document.openedFilePath;
    if (target->empty())
        target = chooseProjectTarget(dialogs, messages);
    // A cancelled dialog gives no target, and the window then stays open, just as it does after a
    // failed write.
    return target && writeProject(*target, messages, writer);
}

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
    // Sixteen bytes hold any int with its sign and terminator, so snprintf never truncates. For
    // example, 7 gives "0007" and the name "<stamp>_0007".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return timeStamp + "_" + digits;
}

std::string projectNameOfPath(const std::string& path)
{
    // Only the test ignores case; the cut keeps the path as written. "Sign.LMX" gives "Sign", and
    // a path without the extension comes back whole.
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
    // New is refused outright while a curve edit is active, before any menu is closed; Open has no
    // such check.
    if (_scene.history.curveEditActive())
        return;
    _scene.letters.closeMenus();
    _scene.letters.hideSizePanel();
    // askSavePrompt waits for the answer, and its tag decides in onSavePromptForNew whether
    // resetDocument runs.
    if (needsSavePrompt()) {
        onSavePromptForNew(askSavePrompt());
        return;
    }
    resetDocument();
}

// Save with a cancelled or failed save keeps the design, as Cancel does; Don't save discards it.
void ProjectCommands::onSavePromptForNew(int tag)
{
    // With PROMPT_SAVE, onBtnSave always asks for a file, even when the design came from one. A
    // false return keeps the design as it was.
    if (tag == PROMPT_CANCEL || (tag == PROMPT_SAVE && !onBtnSave()))
        return;
    resetDocument();
}

void ProjectCommands::onBtnOpen()
{
    _scene.letters.closeMenus();
    // When the dialog gives no path, the command ends here with the menus closed and the design
    // unchanged.
    const auto path = _dialogs.chooseOpenFile(openDialogTitle(engine::Application::getCurrentLanguage()),
                                              PROJECT_FILE_FILTER);
    if (path)
        openWithPrompt(*path);
}

void ProjectCommands::openWithPrompt(const std::string& path)
{
    // The path is stored before the prompt because onSavePromptForOpen receives only the tag.
    _pendingOpenPath = path;
    if (needsSavePrompt()) {
        onSavePromptForOpen(askSavePrompt());
        return;
    }
    openProject(path);
}

// Save saves over the file the design came from, or asks for a file for a design never opened; a save that
// is cancelled or fails stops the Open, as Cancel does.
void ProjectCommands::onSavePromptForOpen(int tag)
{
    if (tag == PROMPT_CANCEL)
        return;
    if (tag == PROMPT_SAVE) {
        const bool saved = _document.openedFilePath.empty() ? onBtnSave() : saveTo(_document.openedFilePath);
        if (!saved)
            return;
    }
    // A Don't save answer also reaches this call. If openProject then fails, the unsaved design
    // stays in place.
    openProject(_pendingOpenPath);
}

bool ProjectCommands::onBtnSave()
{
    const std::optional<std::string> target = chooseProjectTarget(_dialogs, _messages);
    return target && saveTo(*target);
}

bool ProjectCommands::saveTo(const std::string& target)
{
    // The modified mark is cleared only after a complete write, so a failed save still brings up
    // the prompt on the next New, Open or close.
    if (!writeProject(target, _messages, _writer))
        return false;
    _scene.design.setModified(false);
    return true;
}

bool ProjectCommands::confirmClose()
{
    // Passing the member writer means a writer set by useByteWriter also applies to the save made
    // when closing.
    return mayCloseWithDesign(_scene.design.isModified(), _document, _dialogs, _messages, _writer);
}

bool ProjectCommands::openProject(const std::string& path)
{
    if (showProject(path))
        return true;
    _messages.showMessage(getText("TIP_WARNING"), withPath(getText("FILE_OPEN_FAIL"), path));
    return false;
}

// Reading and showing a large project takes seconds: the busy sign shows until it is shown or refused.
bool ProjectCommands::showProject(const std::string& path)
{
    _scene.history.showBusy(true);
    // The guard's destructor turns the busy sign off on every return, including the early return
    // for an unreadable file.
    const struct Idle {
        HistoryHost& host;
        ~Idle() { host.showBusy(false); }
    } idle{_scene.history};
    ProjectData data;
    // The file goes into a local ProjectData first, so a file that fails to read or decode returns
    // before the view, the document or the history is touched.
    if (!readProjectFile(path, data))
        return false;
    _scene.history.clearDesignView();
    clearDocument();
    _history.reset();
    _scene.history.setUndoButtonsEnabled(true, false);
    _scene.history.resetCamera();
    // pushInitialUndoState runs twice: once on the emptied document, and again after the opened
    // design and its letter sprites are in place.
    _undo.pushInitialUndoState();
    takeOpenedProject(data, path);
    // encodeProject wrote the outlines already multiplied by the scale in use at that time, so
    // loaded outlines are taken at scale 1.
    _document.outlineScale = 1.0f;
    _scene.design.showOutlineView(
        makeOutlineView(_document.workingOutlines, _document.outlineScale, !_document.workingOutlines.empty()));
    _scene.letters.addLetterSprites();
    _scene.history.resetView();
    _undo.pushInitialUndoState();
    // The next id is recomputed from the loaded letters, because takeOpenedProject does not copy
    // ProjectData.nextModelId. Letters with ids 0, 4 and 2 give 5, and no letters give 0.
    int32_t nextId = 0;
    for (const LetterModel& letter : _document.letters.letters)
        nextId = std::max(nextId, letter.id + 1);
    _document.nextModelId = nextId;
    return true;
}

void ProjectCommands::takeOpenedProject(ProjectData& data, const std::string& path)
{
    // ProjectData carries no source characters, so those are cleared rather than taken from the
    // file.
    _document.sourceOutlines = std::move(data.sourceOutlines);
    _document.sourceCharacters.clear();
    _document.workingOutlines = std::move(data.workingOutlines);
    _document.trailingValue = data.trailingValue;
    _document.letters.letters = std::move(data.letters);
    _document.openedFilePath = path;
    // The window title gets the whole path without its extension, while projectPath keeps only
    // what follows the last '/'. For example, "/a/b/Sign.lmx" gives the title "/a/b/Sign" and the
    // projectPath "Sign".
    const std::string name = projectNameOfPath(path);
    const size_t slash = name.find_last_of('/');
    _document.projectPath = slash == std::string::npos ? name : name.substr(slash + 1);
    _scene.history.setProjectName(name);
}

bool ProjectCommands::needsSavePrompt() const { return designNeedsSavePrompt(_scene.design.isModified(), _document); }

// Cancel, and any answer not listed in the switch, maps to PROMPT_CANCEL.
int ProjectCommands::askSavePrompt()
{
    switch (_messages.askSaveChanges(getText("TIP_SAVE"), getText("FILE_SAVE"))) {
    case engine::SaveAnswer::Save: return PROMPT_SAVE;
    case engine::SaveAnswer::DontSave: return PROMPT_DONT_SAVE;
    case engine::SaveAnswer::Cancel: break;
    }
    return PROMPT_CANCEL;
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
    // Clearing the modified mark and openedFilePath means the fresh design neither prompts nor
    // saves over the file that was last opened.
    _scene.history.clearDesignView();
    _scene.design.setOutlineCommandsEnabled(false);
    _scene.design.updateOuterTopWidgets(true);
    _scene.design.setModified(false);
    clearDocument();
    _document.openedFilePath.clear();
    _history.reset();
    // Both undo buttons are disabled here, whereas showProject enables undo after an open.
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
