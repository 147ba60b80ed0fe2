/*
 * Declares three adapters, each holding MainScene by reference and implementing one interface: the
 * host of the parameter panel, of the view gestures and of the document commands. Most members
 * forward inline to a scene method or read and write a scene field; a few are only declared here.
 * None owns anything, so each must not outlive the scene it was built with.
 */
#pragma once

// What the editor's pieces ask of MainScene, answered by small adapters that forward to it.
#include "editor/files/DocumentCommandHost.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "editor/MainScene.h"
#include "editor/panel/ParamPanel.h"
#include "editor/panel/ParamPanelBinder.h"
#include "editor/SwitchablePorts.h"
#include "editor/view/ViewGestures.h"
#include "editor/view/ViewInputAdapter.h"

class MainScene::PanelHost final : public editor::ParamPanelHost {
public:
    explicit PanelHost(MainScene& scene) : _scene(scene) {}

    void setDocumentPenWidth(float penWidth) override;
    engine::Vec4 outlineBounds() override { return _scene.outlineBounds; }
    engine::Vec4 refreshOutlineBounds() override;
    float outlineScale() override { return _scene.outlineScale; }

private:
    MainScene& _scene;
};

class MainScene::ViewHost final : public editor::ViewGestureHost {
public:
    explicit ViewHost(MainScene& scene) : _scene(scene) {}

    int toolMode() const override { return _scene.toolMode; }
    engine::Size viewSize() const override;
    void closeMenus() override { _scene.closeMenus(); }
    int pickLetter(const engine::Vec2& point) override { return _scene.pickLetter(point); }
    void updateCamera(const engine::Quaternion& rotation) override { _scene.updateCamera(rotation); }
    int selectedIndex() const override { return _scene.selectedIndex; }
    // Writes the selection index directly, without changing any letter's selected mark;
    // showLetterSelected does that.
    void setSelectedIndex(int index) override { _scene.selectedIndex = index; }
    void showLetterSelected(int index, bool selected) override;
    void placeGizmo(const engine::Vec3& position) override { _scene.placeGizmo(position); }
    void hideGizmo() override;
    void showModelSize(int index) override { _scene.showModelSize(index); }
    void hideSizePanel() override;

private:
    MainScene& _scene;
};

class MainScene::FilesHost final : public editor::DocumentCommandHost {
public:
    explicit FilesHost(MainScene& scene) : _scene(scene) {}

    void drawOutlines(const ContourSet& outlines) override { _scene.drawOutlines(outlines); }
    // Stores the bounds as given; nothing is recomputed.
    void setOutlineBounds(const engine::Vec4& bounds) override { _scene.outlineBounds = bounds; }
    void showOutlineSize(const std::string& length, const std::string& width) override;
    void setOutlineCommandsEnabled(bool on) override { _scene.setOutlineCommandsEnabled(on); }
    void setOutlinesValid(bool valid) override;
    void updateOuterTopWidgets(bool on) override { _scene.updateOuterTopWidgets(on); }
    // Takes no argument and only ever marks the scene as modified.
    void setModified() override { _scene.modified = true; }
    void addLetterNode(const LetterModel& letter) override;
    void selectImportedLetter(int index, const engine::Vec3& centre) override;

private:
    MainScene& _scene;
};
