/*
 * Works out what a tool-mode switch should change without touching the scene; the caller applies
 * the returned fields.
 */
#include "editor/view/TransformModes.h"

namespace editor {

TransformModeChange transformModeChange(int currentMode, int requested, bool curveEditMode, bool defaultViewSet)
{
    TransformModeChange change;
    // The curve editor keeps its mode: applied stays false and the current mode is reported back.
    if (curveEditMode) {
        change.toolMode = currentMode;
        return change;
    }
    change.applied = true;
    change.hideGizmo = isTransformTool(currentMode);
    // Example: with the default view set, a request of 0 becomes TOOL_MOVE (102), while 100 stays
    // 100. Any mode outside the three transform tools keeps the default gizmo mode and button.
    change.toolMode = defaultViewSet && requested < TOOL_ROTATE ? TOOL_MOVE : requested;
    switch (change.toolMode) {
    case TOOL_ROTATE:
        change.gizmoMode = 1;
        change.toolButton = "BtnTransRot";
        break;
    case TOOL_SCALE:
        change.gizmoMode = 3;
        change.toolButton = "BtnTransScale";
        break;
    case TOOL_MOVE:
        change.gizmoMode = 2;
        change.toolButton = "BtnTransMove";
        break;
    default: break;
    }
    return change;
}

} // namespace editor
