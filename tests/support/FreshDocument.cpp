/*
 * Resets the single shared AppDocument field by field to its start-up values and empties the undo
 * manager, then returns that same instance so a test can use it directly.
 */
#include "support/FreshDocument.h"

#include "app/AppDocument.h"
#include "editor/history/UndoRedoManager.h"

namespace testsupport {

AppDocument& freshDocument()
{
    AppDocument& document = *AppDocument::getInstance();
    document.letters.clear();
    document.sourceOutlines.clear();
    document.workingOutlines.clear();
    document.outlineScale = 1.0f;
    document.sketchSpline.points.clear();
    document.nextModelId = 0;
    document.trailingValue = -1;
    document.busy = false;
    document.returnedFromPrint = false;
    document.keptModified = false;
    document.projectPath.clear();
    document.openedFilePath.clear();
    document.autoLogin = true;
    editor::UndoRedoManager::getInstance().reset();
    return document;
}

} // namespace testsupport
