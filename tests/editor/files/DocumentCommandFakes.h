/*
 * Test doubles for the document commands. letterWithFaces makes a letter with a chosen face count
 * for the size checks. RecordingCommandHost stands in for the scene and turns each overridden view
 * call into one text line in calls. RecordingUndo keeps every undo step together with the outline
 * group count read from the AppDocument singleton at that moment. Tests compare these records with
 * literal expected lists, so the text formats here must match what those expectations spell out.
 */
#pragma once

#include "support/EditorRoleFakes.h"

#include "app/AppDocument.h"
#include "base/Numbers.h"
#include "editor/history/UndoStepRecorder.h"
#include "geometry/LetterModel.h"

#include <string>
#include <vector>

namespace testsupport {

// A letter whose body holds `faces` faces and nothing else.
inline LetterModel letterWithFaces(std::size_t faces)
{
    LetterModel letter;
    letter.body.faces.resize(faces);
    return letter;
}

// Scene side of the document commands: every call written down as one line.
class RecordingCommandHost final : public NullDesignView, public NullLetterView {
public:
    void drawOutlines(const ContourSet& outlines) override
    {
        calls.push_back("drawOutlines " + std::to_string(outlines.size()));
    }
    void setOutlineBounds(const engine::Vec4& value) override
    {
        // The bounds are stored as well as logged, so a test can check the value itself.
        bounds = value;
        calls.push_back("setOutlineBounds");
    }
    void showOutlineSize(const std::string& length, const std::string& width, editor::OutlineSizeField) override
    {
        calls.push_back("showOutlineSize " + length + " " + width);
    }
    void setOutlineCommandsEnabled(bool on) override { calls.push_back(std::string("commands ") + (on ? "on" : "off")); }
    void setOutlinesValid(bool valid) override { calls.push_back(std::string("valid ") + (valid ? "yes" : "no")); }
    void updateOuterTopWidgets(bool on) override { calls.push_back(std::string("outerTop ") + (on ? "on" : "off")); }
    void setModified(bool modified) override { calls.push_back(modified ? "modified" : "unmodified"); }
    void addLetterNode(const LetterModel& letter) override { calls.push_back("addLetterNode " + std::to_string(letter.id)); }
    void selectImportedLetter(int index, const engine::Vec3& centre) override
    {
        // The centre is written with one decimal per axis, so an expected line can hold a rounded
        // centre.
        calls.push_back("select " + std::to_string(index) + " at " + base::formatFixed(float(centre.x), 1) + " " +
                        base::formatFixed(float(centre.y), 1) + " " + base::formatFixed(float(centre.z), 1));
    }

    std::vector<std::string> calls;
    engine::Vec4 bounds;
};

// Undo steps as (letters with geometry, tool mode), with the outline count the document had at that moment.
class RecordingUndo final : public editor::UndoStepRecorder {
public:
    // outlines tells which recorder method made the step; toolMode is 0 for letter-only steps.
    struct Step {
        bool outlines;
        std::vector<int> lettersWithGeometry;
        int toolMode;
        std::size_t outlineGroups;
    };

    void recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode) override
    {
        // The outline count is read when the step is recorded. A test can then tell whether
        // recording happened before or after the command cleared the outlines.
        steps.push_back({true, lettersWithGeometry, toolMode, AppDocument::getInstance()->sourceOutlines.size()});
    }
    void recordLetters(int letterIndex) override
    {
        steps.push_back({false, {letterIndex}, 0, AppDocument::getInstance()->sourceOutlines.size()});
    }

    // The steps as "outlines+letters <tool mode>" and "letters <geometry index>".
    std::vector<std::string> summary() const
    {
        std::vector<std::string> lines;
        for (const Step& step : steps)
            lines.push_back(step.outlines ? "outlines+letters " + std::to_string(step.toolMode)
                                          : "letters " + std::to_string(step.lettersWithGeometry.front()));
        return lines;
    }

    std::vector<Step> steps;
};

} // namespace testsupport
