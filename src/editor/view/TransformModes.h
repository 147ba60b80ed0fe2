#pragma once

namespace editor {

// Tool modes of the editor: what a touch on the 3D view does.
inline constexpr int TOOL_NONE = 0;
inline constexpr int TOOL_SKETCH = 5;
inline constexpr int TOOL_INITIAL = 50;
inline constexpr int TOOL_ROTATE = 100;
inline constexpr int TOOL_SCALE = 101;
inline constexpr int TOOL_MOVE = 102;

// Modes in which a touch picks and selects letters and the gizmo works on the selection.
inline bool isTransformTool(int mode) { return mode >= TOOL_ROTATE && mode <= TOOL_MOVE; }

// What switching the tool mode does to the scene.
struct TransformModeChange {
    // False while the sketch-curve tool holds the mode: nothing else changes.
    bool applied = false;
    // The previous mode showed the gizmo.
    bool hideGizmo = false;
    // Gizmo mode and tool button to highlight; -1 and null leave both as they are.
    int gizmoMode = -1;
    const char* toolButton = nullptr;
    int toolMode = TOOL_INITIAL;
};

// The switch from `currentMode` to `requested`. Once the default view is set up, a request below the
// transform tools (undo and redo ask for 0) selects the move tool.
TransformModeChange transformModeChange(int currentMode, int requested, bool curveEditMode, bool defaultViewSet);

} // namespace editor
