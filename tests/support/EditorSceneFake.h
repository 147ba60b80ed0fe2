/*
 * A test double that takes the scene's design-view, letter-view and history-host roles at once and
 * keeps what it is told in public fields that tests read back. History restores write into
 * `state`, and undoSceneState returns that same `state`, so a move through the history can be
 * checked field by field. Outline restores build their view from the document bound at
 * construction and then pass through showOutlineView, which draws through drawOutlines. Commands
 * with no state of their own only append their name to `calls`, and the free functions below build
 * small meshes and letters for tests.
 */
#pragma once

#include "support/EditorRoleFakes.h"

#include "app/AppDocument.h"
#include "editor/history/OutlineView.h"

#include <string>
#include <vector>

namespace testsupport {

// The editor scene's side of the history and the project commands, kept as plain state; every call is logged.
class EditorSceneFake final : public NullDesignView, public NullLetterView, public NullHistoryHost {
public:
    // The document is held by reference, so it must outlive the fake.
    explicit EditorSceneFake(AppDocument& document) : _document(document) {}

    // The fake in all three roles of the scene.
    editor::SceneRoles roles() { return {*this, *this, *this}; }

    void restoreOutlines(const editor::ClipPathUndoRedoData& record) override
    {
        calls.push_back("restoreOutlines");
        // Routing the restored view through showOutlineView sets scale, command state, drawn
        // outlines and both texts exactly as a direct show would.
        showOutlineView(editor::restoreOutlineState(record, _document));
    }
    void restoreView(const editor::ViewDirUndoRedoData& record) override
    {
        calls.push_back("restoreView");
        // Only the camera fields and the view matrix come from the record; selectedIndex and any
        // other state keep their values.
        state.cameraDistance = record.cameraDistance;
        state.cameraRotation = record.cameraRotation;
        state.cameraTarget = record.cameraTarget;
        state.viewMatrix = record.viewMatrix;
    }
    void restoreSketch(const editor::SketchUndoRedoData&) override { calls.push_back("restoreSketch"); }
    void onBtnDragCtrl() override { calls.push_back("onBtnDragCtrl"); }
    void setTransformMode(int mode) override { calls.push_back("setTransformMode " + std::to_string(mode)); }
    void applyModelChanges(std::vector<editor::ModelChange> list) override
    {
        calls.push_back("applyModelChanges");
        // The list replaces any earlier one rather than being appended to, so `changes` holds only
        // the last call's list.
        changes = std::move(list);
    }

    editor::UndoSceneState undoSceneState() const override { return state; }
    void setModified(bool on) override { modified = on; }
    // Not logged in `calls`; tests read the two flags instead.
    void setUndoButtonsEnabled(bool undoOn, bool redoOn) override
    {
        undoEnabled = undoOn;
        redoEnabled = redoOn;
    }
    void prepareForHistoryMove() override
    {
        calls.push_back("prepareForHistoryMove");
        // Clears the drawing and the selection the same way clearDesignView does.
        drawnOutlines.clear();
        state.selectedIndex = -1;
    }
    void drawOutlines(const ContourSet& outlines) override { drawnOutlines = outlines; }

    bool isModified() const override { return modified; }
    bool curveEditActive() const override { return curveEdit; }
    void closeMenus() override { calls.push_back("closeMenus"); }
    void hideSizePanel() override { calls.push_back("hideSizePanel"); }
    void clearDesignView() override
    {
        calls.push_back("clearDesignView");
        drawnOutlines.clear();
        state.selectedIndex = -1;
    }
    void setOutlineCommandsEnabled(bool enabled) override { outlineCommandsEnabled = enabled; }
    void updateOuterTopWidgets(bool) override {}
    void resetCamera() override
    {
        calls.push_back("resetCamera");
        // Only the distance is reset; rotation, target and view matrix keep what the last restore
        // gave them.
        state.cameraDistance = 350.0f;
    }
    void resetView() override { calls.push_back("resetView"); }
    void showOutlineView(const editor::OutlineView& view) override
    {
        shownScale = view.scale;
        outlineCommandsEnabled = view.commandsEnabled;
        // Going through drawOutlines leaves `drawnOutlines` equal to the view's drawn set.
        drawOutlines(view.drawn);
        lengthText = view.lengthText;
        widthText = view.widthText;
    }
    void addLetterSprites() override { calls.push_back("addLetterSprites"); }
    void setProjectName(const std::string& name) override { shownName = name; }
    std::string projectName() const override { return shownName; }
    // Logs "busy" or "idle", so a test can check that the two come in pairs and in order.
    void showBusy(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }

    editor::UndoSceneState state;
    bool modified = false;
    bool curveEdit = false;
    bool undoEnabled = false;
    bool redoEnabled = false;
    bool outlineCommandsEnabled = false;
    ContourSet drawnOutlines;
    std::string lengthText;
    std::string widthText;
    float shownScale = 1.0f;
    std::string shownName;
    std::vector<editor::ModelChange> changes;
    // Names in call order; setTransformMode also records its mode, as in "setTransformMode 2".
    std::vector<std::string> calls;

private:
    AppDocument& _document;
};

// A closed tetrahedron moved by (dx, 0, 0), with topology.
inline MeshData tetrahedron(float dx)
{
    MeshData mesh;
    // A right-angled corner at the origin with 10 mm legs, shifted along x by dx.
    const engine::Vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    for (const engine::Vec3& corner : corners) {
        MeshVertex vertex;
        vertex.position = corner + engine::Vec3(dx, 0, 0);
        mesh.vertices.push_back(vertex);
    }
    // Each face is wound so its normal points outward; for example (0, 2, 1) gives (0, 10, 0) x
    // (10, 0, 0) = (0, 0, -100), down and away from the solid, so signedVolume reports +1000/6
    // whatever dx is.
    const std::array<int32_t, 3> faces[] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    for (const auto& corners3 : faces) {
        MeshFace face;
        face.v = corners3;
        mesh.faces.push_back(face);
    }
    mesh.buildTopology();
    mesh.computeNormals();
    return mesh;
}

// One triangle at height z.
inline MeshData triangle(float z)
{
    MeshData mesh;
    // A right triangle with 4 mm legs, wound counter-clockwise seen from +z; it is open, so it is
    // not a closed solid.
    for (const engine::Vec3& p : {engine::Vec3(0, 0, z), engine::Vec3(4, 0, z), engine::Vec3(0, 4, z)}) {
        MeshVertex vertex;
        vertex.position = p;
        mesh.vertices.push_back(vertex);
    }
    MeshFace face;
    face.v = {0, 1, 2};
    mesh.faces.push_back(face);
    mesh.buildTopology();
    mesh.computeNormals();
    return mesh;
}

inline LetterModel letterWithBody(int32_t id, MeshData body)
{
    LetterModel letter;
    letter.id = id;
    // The body is moved in; every other letter field keeps its default.
    letter.body = std::move(body);
    return letter;
}

} // namespace testsupport
