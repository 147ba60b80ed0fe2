#pragma once

#include "app/BaseScene.h"

// The print workspace: the letters on the build plate of the chosen printer.
class PrintScene : public BaseScene {
public:
    // The workspace's object name.
    static constexpr const char* SCENE_NAME = "printScene";

    // A new workspace; null when its initialisation fails.
    static PrintScene* create();
    bool init();

    // Build volume in millimetres: width, depth and height.
    void getPlateSize(float& width, float& depth, float& height) const;

protected:
    PrintScene() = default;
};
