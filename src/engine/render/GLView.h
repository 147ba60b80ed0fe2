#pragma once

#include "GlObjects.h"
#include "InputDispatcher.h"
#include "Renderer.h"
#include "engine/math/Color.h"

#include <QOpenGLWidget>

#include <memory>

namespace engine {

class Node;
class RenderTexture;

// The GL view of a scene: draws the 3D node tree under its root with the tree's cameras.
// GL objects of the nodes are made at their first draw; when the context goes away they are made again
// in the next one and "event_come_to_foreground" is dispatched.
class GLView : public QOpenGLWidget {
public:
    explicit GLView(QWidget* parent = nullptr);
    ~GLView() override;

    Node* getRoot() const { return _root; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    Renderer& getRenderer() { return _renderer; }
    InputDispatcher& getInputDispatcher() { return *_input; }
    // Draws the tree with the cameras of `cameraFlags` into `texture`; the view's own framebuffer is bound
    // again afterwards. False when the view has no context or the texture cannot be drawn into.
    bool renderToTexture(RenderTexture* texture, unsigned short cameraFlags);
    // The GL error left by the last frame (0 when none).
    unsigned int getLastGlError() const { return _lastGlError; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void onContextLost();

    Node* _root;
    std::unique_ptr<InputDispatcher> _input;
    Renderer _renderer;
    Color4F _clearColor{0.93333334f, 0.9372549f, 0.9411765f, 1.0f};
    GlGeneration _generation = 0;
    unsigned int _lastGlError = 0;
    QMetaObject::Connection _contextConnection;
};

} // namespace engine
