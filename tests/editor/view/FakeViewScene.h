/*
 * Implements the letter view that the gestures drive: tool mode and selection are plain fields the
 * test sets and reads, letter picks come from a map of exact screen points, and counters plus a
 * text log record each menu close, pick, camera update and each selection, gizmo and size-panel
 * call in order, so a test can compare the whole sequence.
 */
#pragma once

#include "support/EditorRoleFakes.h"

#include "editor/view/TransformModes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The scene as the gestures see it: a 1920 x 1080 view, letters picked by scripted points, and a log
// of what was shown.
class FakeViewScene final : public NullLetterView {
public:
    int toolMode() const override { return mode; }
    engine::Size viewSize() const override { return {1920.0f, 1080.0f}; }
    void closeMenus() override { ++menusClosed; }
    int pickLetter(const engine::Vec2& point) override
    {
        ++picks;
        // Only exact coordinates match; any other point gives −1, and the pick is counted either
        // way.
        const auto found = letterAt.find({point.x, point.y});
        return found == letterAt.end() ? -1 : found->second;
    }
    void updateCamera(const engine::Quaternion& rotation) override
    {
        ++cameraUpdates;
        // Only the latest rotation is kept; the counter shows how many updates happened.
        shownRotation = rotation;
    }
    int selectedIndex() const override { return selected; }
    void setSelectedIndex(int index) override { selected = index; }
    void showLetterSelected(int index, bool on) override { log.push_back((on ? "outline " : "plain ") + std::to_string(index)); }
    void placeGizmo(const engine::Vec3& position) override
    {
        log.push_back("gizmo");
        gizmoAt = position;
    }
    void hideGizmo() override { log.push_back("hide gizmo"); }
    void showModelSize(int index) override { log.push_back("size " + std::to_string(index)); }
    void hideSizePanel() override { log.push_back("hide size"); }

    // Move mode by default, so taps pick and select unless a test changes it.
    int mode = editor::TOOL_MOVE;
    std::map<std::pair<float, float>, int> letterAt;
    int selected = -1;
    int menusClosed = 0;
    int picks = 0;
    int cameraUpdates = 0;
    engine::Quaternion shownRotation;
    engine::Vec3 gizmoAt;
    std::vector<std::string> log;
};

} // namespace testsupport
