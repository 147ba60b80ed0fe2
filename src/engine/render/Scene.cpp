#include "Scene.h"

#include "GLView.h"

#include <QResizeEvent>

namespace engine {

Layer::Layer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

Scene::Scene(QWidget* parent) : QWidget(parent), _view(new GLView(this)) {}

void Scene::addLayer(Layer* layer)
{
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->raise();
    layer->show();
}

void Scene::resizeEvent(QResizeEvent* event)
{
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

} // namespace engine
