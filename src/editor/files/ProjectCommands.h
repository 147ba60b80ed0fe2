#pragma once

#include "editor/SceneRoles.h"
#include "editor/files/ProjectFile.h"
#include "editor/history/OutlineView.h"
#include "editor/history/UndoCommands.h"
#include "engine/platform/DesktopPorts.h"

#include "engine/core/Application.h"

#include <random>
#include <string>

namespace editor {

// The file dialogs' filter and titles (by the system language).
inline constexpr const char* PROJECT_FILE_FILTER = "LMX File(*.lmx)";
std::string openDialogTitle(engine::LanguageType language);
std::string saveDialogTitle(engine::LanguageType language);
// "<stamp>_<number>" with the number padded to four digits.
std::string newProjectName(const std::string& timeStamp, int number);
// The opened path without a ".lmx" extension (any case).
std::string projectNameOfPath(const std::string& path);

// Whether the window may close over the document's design. A design with changes asks first, as New and
// Open do: Save writes it over the file it came from (or to a chosen file) and closes once written; Don't
// save closes; Cancel, or a save that is cancelled or fails, keeps the window and the design.
bool mayCloseWithDesign(bool modified, AppDocument& document, engine::FileDialogs& dialogs,
                        engine::UserMessages& messages, const ProjectByteWriter& writer = {});

// New, Open and Save with the save prompt before New and Open, and before the window closes.
class ProjectCommands {
public:
    ProjectCommands(SceneRoles scene, UndoCommands& undo, AppDocument& document, engine::FileDialogs& dialogs,
                    engine::UserMessages& messages, UndoRedoManager& history = UndoRedoManager::getInstance());

    void onBtnNew();
    void onBtnOpen();
    // Asks for a file and saves; true when the design was written.
    bool onBtnSave();
    void openWithPrompt(const std::string& path);
    // Reads the file and, when it is valid, replaces the design with it, with the busy sign shown meanwhile;
    // false (a message shown, nothing changed) otherwise.
    bool openProject(const std::string& path);
    // Answers of the save prompt: tag 0 Save (then go on), 1 Don't save (go on), 2 Cancel (nothing changes).
    static constexpr int PROMPT_SAVE = 0;
    static constexpr int PROMPT_DONT_SAVE = 1;
    static constexpr int PROMPT_CANCEL = 2;
    void onSavePromptForNew(int tag);
    void onSavePromptForOpen(int tag);
    // The window is about to close: true when it may (see mayCloseWithDesign).
    bool confirmClose();

    const std::string& pendingOpenPath() const { return _pendingOpenPath; }
    // How saves write their bytes (a seam for failing writes).
    void useByteWriter(ProjectByteWriter writer) { _writer = std::move(writer); }

private:
    bool needsSavePrompt() const;
    int askSavePrompt();
    bool saveTo(const std::string& target);
    void clearDocument();
    void resetDocument();
    bool showProject(const std::string& path);
    void takeOpenedProject(ProjectData& data, const std::string& path);

    SceneRoles _scene;
    UndoCommands& _undo;
    AppDocument& _document;
    engine::FileDialogs& _dialogs;
    engine::UserMessages& _messages;
    UndoRedoManager& _history;
    ProjectByteWriter _writer;
    std::string _pendingOpenPath;
    std::mt19937 _random{std::random_device{}()};
};

} // namespace editor
