#pragma once

#include <QWidget>

namespace engine {

class GLView;

// A 2D layer laid over a scene's 3D view: a transparent widget as large as the scene.
class Layer : public QWidget {
public:
    explicit Layer(QWidget* parent = nullptr);

    // Asked before the window closes over the layer: false keeps the window open (the user chose to stay).
    virtual bool mayCloseWindow() { return true; }
};

// A scene: one GL view with the 3D node tree, under its 2D layers (added last on top).
class Scene : public QWidget {
public:
    explicit Scene(QWidget* parent = nullptr);
    // A new scene holding the layer; null without a layer.
    static Scene* createWithLayer(Layer* layer);

    GLView* getGLView() const { return _view; }
    void addLayer(Layer* layer);
    // Whether every layer lets the window close; asked top layer first, stopping at the first that does not.
    bool mayCloseWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Input that no 2D widget took goes to the 3D view.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    GLView* _view;
};

} // namespace engine
