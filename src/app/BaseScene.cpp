/*
 * Base for the program's scenes: lights, an optional 3D root node, picking by screen point, and a
 * shared message-box factory. createSceneWith wraps a layer in a new Scene; attachToScene puts
 * layer3D under the view's root and drops the reference createLayer3D took. Show and hide events
 * not raised by the window system call onEnter and onExit, at most once per change.
 */
#include "BaseScene.h"

#include "AppDocument.h"
#include "Model3DDrawNode.h"
#include "base/LanguageTable.h"
#include "geometry/MeshData.h"
#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/Light.h"
#include "engine/platform/LinkOpener.h"

#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

using engine::Vec2;
using engine::Vec3;

namespace {

// A function-local static exists whenever the setter first runs; while empty, showMessageDlg shows
// nothing.
BaseScene::MessageDlgFactory& messageDlgFactory()
{
    static BaseScene::MessageDlgFactory factory;
    return factory;
}

} // namespace

void BaseScene::setMessageDlgFactory(MessageDlgFactory factory) { messageDlgFactory() = std::move(factory); }

BaseScene::BaseScene(QWidget* parent) : engine::Layer(parent) {}

BaseScene::~BaseScene()
{
    // Releases the references initLights took; a light never created is null and skipped.
    for (engine::Node* light : std::initializer_list<engine::Node*>{spotLight, pointLight, directionLight, ambientLight})
        if (light)
            light->release();
    // Only while attachToScene has not run, since that call already dropped this extra reference
    // after adding the node to the root.
    if (_ownsLayer3D && layer3D)
        layer3D->release();
}

engine::Scene* BaseScene::createSceneWith(BaseScene* layer)
{
    if (!layer)
        return nullptr;
    auto* scene = new engine::Scene();
    layer->attachToScene(scene);
    return scene;
}

void BaseScene::attachToScene(engine::Scene* scene)
{
    engine::GLView* view = scene->getGLView();
    if (layer3D) {
        view->getRoot()->addChild(layer3D);
        if (_ownsLayer3D)
            layer3D->release();
    }
    // Cleared even without a layer3D, so the destructor never releases a node already handed to
    // the root.
    _ownsLayer3D = false;
    registerViewInput(view->getInputDispatcher());
    scene->addLayer(this);
}

void BaseScene::registerViewInput(engine::InputDispatcher&) {}

void BaseScene::createLayer3D()
{
    layer3D = engine::Node::create();
    layer3D->retain();
    layer3D->setName("layer3D");
}

void BaseScene::showEvent(QShowEvent* event)
{
    engine::Layer::showEvent(event);
    // Spontaneous events come from the window system; _entered keeps onEnter and onExit paired.
    if (!event->spontaneous() && !_entered) {
        _entered = true;
        onEnter();
    }
}

void BaseScene::hideEvent(QHideEvent* event)
{
    engine::Layer::hideEvent(event);
    if (!event->spontaneous() && _entered) {
        _entered = false;
        onExit();
    }
}

void BaseScene::initLights()
{
    ambientLight = engine::AmbientLight::create(engine::Color3B(100, 100, 100));
    directionLight = engine::DirectionLight::create(Vec3(-1.0f, -1.0f, -1.0f), engine::Color3B(150, 150, 150));
    pointLight = engine::PointLight::create(Vec3(0.0f, 0.0f, 500.0f), engine::Color3B(100, 100, 100), 10000.0f);
    for (engine::BaseLight* light : std::initializer_list<engine::BaseLight*>{ambientLight, directionLight, pointLight}) {
        light->retain();
        // The point light is retained and added but disabled, leaving the ambient and directional
        // lights lit.
        light->setEnabled(light != pointLight);
        if (layer3D)
            layer3D->addChild(light);
    }
}

void BaseScene::screenToRay(engine::Ray& ray, const Vec2& screen) const
{
    // Depths -1 and 1 unproject to points on the near and far planes under the cursor.
    const Vec3 nearPoint = pickCamera->unproject(Vec3(screen.x, screen.y, -1.0f));
    const Vec3 farPoint = pickCamera->unproject(Vec3(screen.x, screen.y, 1.0f));
    ray.set(nearPoint, farPoint - nearPoint);
}

std::optional<Vec3> BaseScene::screenToGround(const Vec2& screen) const
{
    const Vec3 nearPoint = pickCamera->unproject(Vec3(screen.x, screen.y, -1.0f));
    const Vec3 farPoint = pickCamera->unproject(Vec3(screen.x, screen.y, 1.0f));
    const Vec3 d = farPoint - nearPoint;
    // A ray nearly parallel to the ground (z change under a millionth of its length) gives no hit.
    if (std::fabs(d.z) < 1e-6f * d.length())
        return std::nullopt;
    // t solves near.z + t * d.z = 0; for near.z 500 and d.z -1000, t is 0.5. A negative t means
    // the plane lies behind the near point.
    const float t = -nearPoint.z / d.z;
    if (t < 0.0f)
        return std::nullopt;
    Vec3 hit = nearPoint + d * t;
    // Set exactly to 0 so rounding leaves no offset from the ground.
    hit.z = 0.0f;
    return hit;
}

float BaseScene::getPixelWorldSize()
{
    // Two points one pixel apart; their ground distance is the world length of a pixel. If either
    // misses the ground, the last measured value is kept.
    const std::optional<Vec3> first = screenToGround(Vec2(0.0f, 0.0f));
    const std::optional<Vec3> second = screenToGround(Vec2(0.0f, 1.0f));
    if (first && second)
        _lastPixelWorldSize = (*first - *second).length();
    return _lastPixelWorldSize;
}

void BaseScene::onModelChanged(int index)
{
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    // A negative or too large index, or no model node, is ignored.
    if (index < 0 || !modelNode || index >= static_cast<int>(letters.size()))
        return;
    modelNode->refreshModelMesh(letters[std::size_t(index)]);
    modelNode->refreshModelColors(letters[std::size_t(index)]);
}

bool BaseScene::hitTestMesh(const Vec2& screen, const MeshData* mesh) const
{
    if (!mesh)
        return false;
    engine::Ray ray;
    screenToRay(ray, screen);
    // Tests every triangle in turn and stops at the first one the ray crosses.
    for (const MeshFace& face : mesh->faces) {
        const auto at = [&](int corner) { return mesh->vertices[static_cast<std::size_t>(face.v[corner])].position; };
        if (ray.intersects(at(0), at(1), at(2)))
            return true;
    }
    return false;
}

void BaseScene::showMessageDlg(const std::string& title, const std::string& content)
{
    if (messageDlgFactory())
        messageDlgFactory()(this, title, content);
}

void openLinkOrShowAddress(QWidget* from, const std::string& url)
{
    if (engine::openLink(url))
        return;
    // Walks up the parents to the nearest scene to show the failure with the address; with no
    // scene above, nothing is shown.
    for (QWidget* up = from; up; up = up->parentWidget())
        if (auto* scene = dynamic_cast<BaseScene*>(up)) {
            scene->showMessageDlg(getText("TIP_TIP"), getText("LINK_OPEN_FAIL") + "\n" + url);
            return;
        }
}
