#pragma once

#include "editor/LetterView.h"
#include "editor/files/DocumentChecks.h"
#include "editor/history/UndoStepRecorder.h"
#include "geometry/LetterModel.h"

#include <array>
#include <cstdint>
#include <string>

class AppDocument;

// The commands on the document's letters: deleting the selected letter and the model size panel.
namespace editor {

// A size field's text cut right after the second digit behind its last '.' ("12.345" becomes "12.34").
std::string limitSizeDecimals(const std::string& text);

class LetterCommands {
public:
    // The smallest size in millimetres a size field takes.
    static constexpr float MIN_MODEL_SIZE = 10.0f;

    LetterCommands(AppDocument& document, LetterView& view, UndoStepRecorder& recorder);

    // Removes the selected letter with the animation and records one step stored with toolMode. Ignored
    // while a delete animation runs; nothing when the letter's sprite is missing or hidden. Returns the
    // selection afterwards: -1 once deleted or when selectedIndex is no letter, else unchanged.
    int deleteSelected(int selectedIndex, int toolMode);
    // Enter in the model size field of this tag on the selected letter: the letter is scaled about its
    // centre so that its extent in that axis becomes the typed size (at least 10 mm), in all axes when
    // keepRatio. Nothing when the size is the one shown, the letter is flat in that axis or the text is no
    // number. True when the letter changed.
    bool enterModelSize(int selectedIndex, int tag, const std::string& text, bool keepRatio);
    // The editor scene is left: a delete animation cut short there must not keep the history locked.
    void sceneLeft();

private:
    bool isLetterIndex(int index) const;

    AppDocument& _document;
    LetterView& _view;
    UndoStepRecorder& _recorder;
};

} // namespace editor
