/*
 * Builds a Qt widget stack: a Scene creates its GLView first, then parents layers and raises them
 * above it. Every child is kept at the scene's full size on resize. Mouse, wheel and key events
 * that reach the scene are passed through the QtInput functions to the view's input dispatcher.
 * mayCloseWindow polls the layers.
 */
#include "Scene.h"

#include "GLView.h"
#include "QtInput.h"

#include <QKeyEvent>
#include <QResizeEvent>

namespace engine {

Layer::Layer(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking delivers moves without a pressed button; the two attributes keep the layer
    // see-through over the GL view.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The view is the first child, so layers added afterwards are stacked above it.
Scene::Scene(QWidget* parent) : QWidget(parent), _view(new GLView(this)) { setMouseTracking(true); }

Scene* Scene::createWithLayer(Layer* layer)
{
    if (!layer)
        return nullptr;
    // Made without a parent, so the caller places or owns the scene.
    auto* scene = new Scene();
    scene->addLayer(layer);
    return scene;
}

void Scene::addLayer(Layer* layer)
{
    layer->setParent(this);
    // Sized to the scene now; later size changes arrive through resizeEvent.
    layer->setGeometry(rect());
    layer->raise();
    layer->show();
}

bool Scene::mayCloseWindow()
{
    // Layers carry no meta-object of their own: they are told from the view by their C++ type.
    const QObjectList& below = children();
    // Walks the children from the last one back and stops at the first layer that refuses.
    // Children that are not layers are passed over.
    for (auto child = below.rbegin(); child != below.rend(); ++child)
        if (auto* layer = dynamic_cast<Layer*>(*child); layer && !layer->mayCloseWindow())
            return false;
    return true;
}

void Scene::resizeEvent(QResizeEvent* event)
{
    // Every widget child, the view and the layers alike, fills the new size.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

} // namespace engine

namespace engine {

void Scene::mousePressEvent(QMouseEvent* event) { dispatchMousePress(_view->getInputDispatcher(), *event); }

void Scene::mouseMoveEvent(QMouseEvent* event) { dispatchMouseMove(_view->getInputDispatcher(), *event); }

void Scene::mouseReleaseEvent(QMouseEvent* event) { dispatchMouseRelease(_view->getInputDispatcher(), *event); }

void Scene::wheelEvent(QWheelEvent* event) { dispatchWheel(_view->getInputDispatcher(), *event); }

void Scene::keyPressEvent(QKeyEvent* event) { dispatchKey(_view->getInputDispatcher(), *event); }

// Releases use the same function, which tells a press from a release by the event type.
void Scene::keyReleaseEvent(QKeyEvent* event) { dispatchKey(_view->getInputDispatcher(), *event); }

} // namespace engine
