#include "MainSceneFactory.h"

#include "BackGroundDrawNode3d.h"
#include "BaseScene.h"
#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/Node.h"
#include "engine/render/Scene.h"

using engine::Vec3;

engine::Scene* createMainScene()
{
    auto* scene = new engine::Scene();
    engine::Node* root = scene->getGLView()->getRoot();
    engine::Camera* camera = engine::Camera::createPerspective(60.0f, 1920.0f / 1080.0f, 1.0f, 10000.0f);
    camera->setPosition3D(Vec3(0.0f, -350.0f, 350.0f));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Z);
    camera->setViewportSize(engine::Size(1920.0f, 1080.0f));
    root->addChild(camera);
    root->addChild(BackGroundDrawNode3d::create());

    auto* view = new BaseScene();
    view->layer3D = root;
    view->camera = camera;
    view->pickCamera = camera;
    view->initLights();
    scene->addLayer(view);
    return scene;
}
