#pragma once

// The process-wide document and undo history as a fresh editor scene should find them, and a simple letter.
#include "app/AppDocument.h"
#include "editor/history/UndoRedoManager.h"
#include "geometry/LetterFixtures.h"

#include <string>

namespace scenetest {

inline void resetDocument()
{
    AppDocument* document = AppDocument::getInstance();
    document->letters.letters.clear();
    document->sourceOutlines.clear();
    document->workingOutlines.clear();
    document->outlineScale = 1.0f;
    document->returnedFromPrint = false;
    document->keptModified = false;
    document->openedFilePath.clear();
    document->projectPath.clear();
    document->nextModelId = 0;
    document->busy = false;
    UndoRedoManager::getInstance().reset();
}

// A 10 mm cube.
inline LetterModel boxLetter(int id, const std::string& name = "")
{
    LetterModel letter;
    letter.id = id;
    letter.name = name;
    letter.body = testletters::boxMesh(engine::Vec3(0, 0, 0), engine::Vec3(10, 10, 10));
    return letter;
}

} // namespace scenetest
