#pragma once

#include "editor/DesignView.h"
#include "editor/LetterView.h"
#include "engine/core/Application.h"
#include "engine/math/Color.h"
#include "geometry/LayerColorTable.h"
#include "geometry/OutlinePaths.h"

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
// chooser does nothing.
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

    // Asks for a drawing or an STL file and imports it by its extension.
    void onBtnImport();
    // True when the drawing's outlines replaced the document's.
    bool importOutlineFile(const std::string& path);
    // True when the file became a new letter.
    bool importStl(const std::string& path);
    // Asks for a file name and writes every letter into it; nothing without letters.
    void onBtnExport();

    const std::string& lastImportPath() const { return _lastImportPath; }

    static const char* const kImportFilter;
    static const char* const kExportFilter;

private:
    bool refuseImport(const std::string& path, const char* textKey = "IMPORT_FAIL");
    void commitOutlines(OutlineGroups groups, ContourSet polylines);

    Ports _ports;
    const LayerColorTable& _bands;
    engine::Color4B _letterColour;
    engine::LanguageType _systemLanguage;
    std::string _lastImportPath;
};

} // namespace editor
