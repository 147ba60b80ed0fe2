#pragma once

#include "editor/DesignView.h"
#include "editor/LetterView.h"
#include "editor/files/CommandWork.h"
#include "engine/core/Application.h"
#include "engine/math/Color.h"
#include "geometry/LayerColorTable.h"
#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"
#include "geometry/PointBudget.h"

#include <optional>
#include <string>

class AppDocument;

namespace engine {
class FileDialogs;
class UserMessages;
} // namespace engine

namespace editor {

class UndoStepRecorder;

// The editor's Import and Export commands over the document: an outline drawing (CDR, NC, DXF) replaces
// the outlines, an STL file becomes one new letter, Export writes all letters into one ASCII STL file.
// A file that cannot be used is named in a message and leaves the document as it was; a cancelled
// chooser does nothing. Import reads the file as the command work runs its long part (at once unless the
// scene hands it a background one) and changes the document only when the reading has ended.
class FileCommands {
public:
    struct Ports {
        AppDocument& document;
        engine::FileDialogs& dialogs;
        engine::UserMessages& messages;
        DesignView& design;
        LetterView& letters;
        UndoStepRecorder& recorder;
    };

    // `bands` is the panel's colour table, read when a letter is imported.
    FileCommands(Ports ports, const LayerColorTable& bands, engine::Color4B letterColour,
                 engine::LanguageType systemLanguage = engine::Application::getCurrentLanguage());

    // How Import reads its file from now on; the work must outlive this object.
    void useWork(CommandWork& work) { _work = &work; }

    // Asks for a drawing or an STL file and imports it by its extension.
    void onBtnImport();
    // Asks for a file name and writes every letter into it; nothing without letters.
    void onBtnExport();

    const std::string& lastImportPath() const { return _lastImportPath; }

    static const char* const kImportFilter;
    static const char* const kExportFilter;

    // A drawing as read, before it changes the document.
    struct DrawingRead {
        bool loaded = false;
        bool tooComplex = false;
        // Which limit refused a drawing too complex: Cancelled when the reading was called off.
        BudgetLimit limit = BudgetLimit::None;
        OutlineGroups groups;
        ContourSet polylines;
    };
    // Reads the drawing; touches nothing else, so it may run beside the event loop. Once `*cancelled` is
    // set the reading ends early as called off.
    static DrawingRead readDrawing(const std::string& path, const std::atomic<bool>* cancelled = nullptr);
    // The text key of the message refusing a drawing that is too complex, naming the limit it ran into.
    static const char* tooComplexTextKey(BudgetLimit limit);
    // An STL file read as a letter, or nothing.
    static std::optional<LetterModel> readStl(const std::string& path);

private:
    void startImport(const std::string& path, bool stl);
    bool finishOutlineImport(const std::string& path, DrawingRead drawing);
    bool finishStlImport(const std::string& path, std::optional<LetterModel> letter);
    bool refuseImport(const std::string& path, const char* textKey = "IMPORT_FAIL");
    void commitOutlines(OutlineGroups groups, ContourSet polylines);

    Ports _ports;
    const LayerColorTable& _bands;
    engine::Color4B _letterColour;
    engine::LanguageType _systemLanguage;
    std::string _lastImportPath;
    CommandWork* _work;
};

} // namespace editor
