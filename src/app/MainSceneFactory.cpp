/*
 * Creates the editor's main scene through MainScene::createScene.
 */
#include "MainSceneFactory.h"

#include "editor/MainScene.h"

engine::Scene* createMainScene() { return MainScene::createScene(); }
