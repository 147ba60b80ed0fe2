/*
 * Recording views for the command tests: OutlineCommands and LetterCommands draw and report
 * through them. Each override keeps its last argument or appends it to a list. The public fields
 * let a test both preset what the view answers and read what the commands did.
 */
#pragma once

#include "support/EditorRoleFakes.h"

#include "editor/commands/LetterCommands.h"
#include "editor/commands/OutlineCommands.h"

#include <set>
#include <string>
#include <vector>

namespace commandtest {

// The outline node, size fields, slider, outline commands and validity as last set.
class RecordingOutlineView final : public testsupport::NullDesignView {
public:
    void drawOutlines(const ContourSet& polylines) override
    {
        drawn = polylines;
        // draws counts calls, so a test can tell that nothing was drawn even where drawn would be
        // empty anyway.
        ++draws;
    }
    void showOutlineSize(const std::string& lengthText, const std::string& widthText,
                         editor::OutlineSizeField edited) override
    {
        length = lengthText;
        width = widthText;
        cursorField = edited;
    }
    void setSliderPosition(int position) override { slider = position; }
    void setOutlineCommandsEnabled(bool on) override { commandsEnabled = on; }
    void setOutlinesValid(bool isValid) override { valid = isValid; }
    void updateOuterTopWidgets(bool on) override { outerTop = on; }

    ContourSet drawn;
    int draws = 0;
    // "unset" and a slider of -1 differ from anything the commands show, so a test sees whether
    // they were set at all.
    std::string length = "unset";
    std::string width = "unset";
    editor::OutlineSizeField cursorField = editor::OutlineSizeField::None;
    int slider = -1;
    bool commandsEnabled = false;
    bool valid = false;
    bool outerTop = false;
};

// Letter sprites by id (present ones shown unless hidden), the gizmo and the size fields.
class RecordingLetterView final : public testsupport::NullLetterView {
public:
    // A letter is shown only with its id in sprites and not in hidden, so an id missing from
    // sprites reads as hidden.
    bool isLetterShown(int32_t letterId) override { return sprites.count(letterId) && !hidden.count(letterId); }
    void detachGizmo(int letterIndex) override { gizmoDetachedFrom.push_back(letterIndex); }
    void removeLetterAnimated(const LetterModel& letter) override { animatedAway.push_back(letter.id); }
    void letterResized(const LetterModel& letter) override { resized.push_back(letter.id); }
    void setModelSizeText(int tag, const std::string& text) override { sizeTexts.push_back(std::to_string(tag) + ":" + text); }

    std::set<int32_t> sprites;
    std::set<int32_t> hidden;
    std::vector<int> gizmoDetachedFrom;
    std::vector<int32_t> animatedAway;
    std::vector<int32_t> resized;
    std::vector<std::string> sizeTexts;
};

} // namespace commandtest
