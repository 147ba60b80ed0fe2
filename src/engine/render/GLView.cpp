/*
 * Hosts the scene root and its input dispatcher in a Qt GL widget and renders the tree every
 * frame. Each GL context the widget gets is tagged with a fresh generation from the GlObjects
 * bookkeeping. Every paint and every off-screen render marks that generation current, deletes the
 * names queued for it, draws, records the first GL error and then marks no generation current.
 * When the context is destroyed, its queued names are freed, the generation is forgotten and reset
 * to 0, so the next frame takes a new one and nodes rebuild their GL objects.
 */
#include "GLView.h"

#include "GlewSupport.h"
#include "Node.h"
#include "QtInput.h"
#include "RenderTexture.h"
#include "engine/core/Director.h"

#include <QKeyEvent>
#include <QOpenGLContext>

namespace engine {

// The dispatcher gets the root so it can rank node listeners by the tree's draw order.
GLView::GLView(QWidget* parent)
    : QOpenGLWidget(parent), _root(Node::create()), _input(std::make_unique<InputDispatcher>(_root))
{
    // Balanced by the release in the destructor.
    _root->retain();
    // Mouse tracking delivers move events even while no button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

GLView::~GLView()
{
    // The tree's GL names belong to this view's context: free them while it is current.
    QObject::disconnect(_contextConnection);
    // `_generation` is 0 both before `initializeGL` and after a context loss; in either case there
    // is nothing to make current.
    const bool hasContext = _generation != 0 && context();
    if (hasContext) {
        makeCurrent();
        setCurrentGlGeneration(_generation);
    }
    // The dispatcher goes first, releasing its listeners and touches while the tree is still
    // alive.
    _input.reset();
    _root->release();
    if (hasContext) {
        // Deletions queued by the tree's release run in their own context; forgetting the
        // generation then drops any later deletions for it.
        flushGlTrash();
        forgetGlGeneration(_generation);
        doneCurrent();
    }
}

void GLView::initializeGL()
{
    initGlew();
    _generation = newGlGeneration();
    // The connection is kept so the destructor can cut it; the lambda captures `this`.
    _contextConnection = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { onContextLost(); });
    requestFrame();
}

void GLView::onContextLost()
{
    makeCurrent();
    setCurrentGlGeneration(_generation);
    flushGlTrash();
    forgetGlGeneration(_generation);
    doneCurrent();
    // Zero makes the next paint or off-screen render take a new generation, so objects see a
    // mismatch and make new names.
    _generation = 0;
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_come_to_foreground");
    requestFrame();
}

void GLView::mousePressEvent(QMouseEvent* event) { dispatchMousePress(*_input, *event); }

void GLView::mouseMoveEvent(QMouseEvent* event) { dispatchMouseMove(*_input, *event); }

void GLView::mouseReleaseEvent(QMouseEvent* event) { dispatchMouseRelease(*_input, *event); }

void GLView::wheelEvent(QWheelEvent* event) { dispatchWheel(*_input, *event); }

void GLView::keyPressEvent(QKeyEvent* event) { dispatchKey(*_input, *event); }

void GLView::keyReleaseEvent(QKeyEvent* event) { dispatchKey(*_input, *event); }

void GLView::resizeGL(int, int) { requestFrame(); }

void GLView::paintGL()
{
    const FramePainting painting;
    if (_generation == 0)
        _generation = newGlGeneration();
    setCurrentGlGeneration(_generation);
    // Names queued while this context was not current are deleted here, before the frame draws.
    flushGlTrash();
    _renderer.renderTree(_root, Size(static_cast<float>(width()), static_cast<float>(height())), _clearColor);
    _lastGlError = takeGlError();
    // With no generation current between frames, deletions made outside a frame are queued instead
    // of issued against whatever context happens to be current.
    setCurrentGlGeneration(0);
}

} // namespace engine

namespace engine {

bool GLView::renderToTexture(RenderTexture* texture, unsigned short cameraFlags)
{
    // `isValid` is false until the widget has a context, so nothing is drawn before the first
    // initialisation.
    if (!texture || !isValid())
        return false;
    const FramePainting painting;
    // This may run outside `paintGL`, so it makes the context current itself and releases it at
    // the end.
    makeCurrent();
    if (_generation == 0)
        _generation = newGlGeneration();
    setCurrentGlGeneration(_generation);
    const bool drawn = texture->begin();
    if (drawn) {
        _renderer.renderTree(_root, Size(float(texture->getWidth()), float(texture->getHeight())), _clearColor,
                             cameraFlags, true);
    }
    // The size is in device pixels; for example, an 800 by 600 widget at ratio 2 passes 1600 by
    // 1200.
    const qreal ratio = devicePixelRatioF();
    // `end` runs even when `begin` failed, so the view's framebuffer is bound again in every case.
    texture->end(defaultFramebufferObject(), int(width() * ratio), int(height() * ratio));
    _lastGlError = takeGlError();
    setCurrentGlGeneration(0);
    doneCurrent();
    return drawn;
}

} // namespace engine
