/*
 * Draws a line strip and a set of triangles from two client-side arrays of position and colour
 * records, each array with its own vertex array object and buffer. Callers fill lineVertices,
 * triangleVertices and their counts (addDisc appends discs) and set dirty. draw queues onDraw,
 * which remakes the GL objects when the GL generation has changed, uploads both arrays while
 * dirty, draws them and then clears dirty. Depth test, line smoothing and blending are put back as
 * they were after drawing.
 */
#include "SplineDrawNode.h"

#include "SketchSampling.h"

#include "engine/render/Camera.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GlewSupport.h"
#include "engine/render/Renderer.h"

#include <GL/glew.h>

#include <cstddef>

using engine::V3F_C4B;

namespace {

void uploadArray(unsigned int buffer, const std::vector<V3F_C4B>& array, int capacity)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Uploads the whole capacity, not just the used count, so the buffer size follows the array's
    // capacity.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B)) * capacity, array.data(), GL_STREAM_DRAW);
}

// A vertex array object reading position and colour records from the buffer.
void makeVertexArray(unsigned int& vao, unsigned int& buffer)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The attribute layout is stored in the bound vertex array, so later draws only need to bind
    // that array.
    glEnableVertexAttribArray(engine::GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, vertices)));
    glEnableVertexAttribArray(engine::GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, colors)));
}

void setCapability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

SplineDrawNode::~SplineDrawNode()
{
    releaseGlObjects();
    // Releases the program reference taken in init.
    if (_program)
        _program->release();
}

bool SplineDrawNode::init()
{
    blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    engine::safeAssign(_program,
                       engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_COLOR));
    // Both arrays start with the same initial capacity.
    if (!ensureCapacity(INITIAL_CAPACITY, INITIAL_CAPACITY))
        return false;
    dirty = true;
    return true;
}

bool SplineDrawNode::ensureCapacity(int n, int m)
{
    using engine::DrawNode3D;
    // Both arrays are grown even when the first one fails; the result is true only when both have
    // room.
    const bool lines = DrawNode3D::growArray(lineVertices, lineCapacity, lineCount, n);
    const bool triangles = DrawNode3D::growArray(triangleVertices, triangleCapacity, triangleCount, m);
    return lines && triangles;
}

void SplineDrawNode::addDisc(const engine::Vec3& centre, const engine::Color4B& colour, float radius)
{
    if (!ensureCapacity(0, sketch::DISC_VERTICES))
        return;
    // The disc faces the camera when one is set; otherwise it lies in the world xy plane.
    const engine::Mat4 cameraToWorld = camera ? camera->getViewMatrix().getInversed() : engine::Mat4::IDENTITY;
    for (const engine::Vec3& p : sketch::discTriangles(centre, radius, cameraToWorld))
        triangleVertices[static_cast<std::size_t>(triangleCount++)] = {p, colour};
    dirty = true;
}

void SplineDrawNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    // Nothing is queued while there are no triangles, so a line strip without discs is not drawn.
    if (triangleCount < 1)
        return;
    // The command captures this together with copies of transform and flags; the drawing happens
    // later, when the renderer runs the command.
    renderer->addCommand({getGlobalZOrder(), [this, transform, flags] { onDraw(transform, flags); }});
}

void SplineDrawNode::releaseGlObjects()
{
    using engine::GlObjectKind;
    engine::deleteGlObject(GlObjectKind::VertexArray, _generation, _lineVao);
    engine::deleteGlObject(GlObjectKind::VertexArray, _generation, _triangleVao);
    engine::deleteGlObject(GlObjectKind::Buffer, _generation, _lineBuffer);
    engine::deleteGlObject(GlObjectKind::Buffer, _generation, _triangleBuffer);
    // Zero marks "none", so the next prepareGlObjects builds new objects.
    _lineVao = _triangleVao = _lineBuffer = _triangleBuffer = 0;
}

void SplineDrawNode::prepareGlObjects()
{
    // The objects are kept while they belong to the current GL generation; a changed generation
    // makes this build new ones.
    if (_generation == engine::currentGlGeneration() && _lineVao != 0)
        return;
    releaseGlObjects();
    _generation = engine::currentGlGeneration();
    makeVertexArray(_lineVao, _lineBuffer);
    makeVertexArray(_triangleVao, _triangleBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // New buffers are empty, so setting dirty forces the upload.
    dirty = true;
}

void SplineDrawNode::drawArray(unsigned int vao, unsigned int buffer, unsigned int primitive, int count)
{
    glBindVertexArray(vao);
    // The primitive chooses the array: GL_LINE_STRIP takes the line array, and any other primitive
    // takes the triangle array.
    if (dirty)
        uploadArray(buffer, primitive == GL_LINE_STRIP ? lineVertices : triangleVertices,
                    primitive == GL_LINE_STRIP ? lineCapacity : triangleCapacity);
    engine::drawVertices(primitive, count);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (engine::Renderer* renderer = engine::Renderer::getCurrent()) {
        renderer->addDrawnBatches(1);
    }
}

void SplineDrawNode::onDraw(const engine::Mat4& transform, uint32_t)
{
    // Without a program, or when use() fails, nothing is drawn and no GL state is touched.
    if (!_program || !_program->use())
        return;
    _program->setUniformsForBuiltins(transform);
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const bool smoothWasOn = glIsEnabled(GL_LINE_SMOOTH);
    const bool blendWasOn = glIsEnabled(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    // Colour uses the node's blend function, while alpha uses one and one minus source alpha.
    glBlendFuncSeparate(blendFunc.src, blendFunc.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    engine::setLineWidth(3.0f);

    prepareGlObjects();
    drawArray(_lineVao, _lineBuffer, GL_LINE_STRIP, lineCount);
    drawArray(_triangleVao, _triangleBuffer, GL_TRIANGLES, triangleCount);
    // dirty is cleared only after both arrays are drawn, because drawArray uploads only while it
    // is set.
    dirty = false;

    // The line width is set back to 1, not to the width it had before.
    glLineWidth(1.0f);
    setCapability(GL_DEPTH_TEST, depthWasOn);
    setCapability(GL_LINE_SMOOTH, smoothWasOn);
    setCapability(GL_BLEND, blendWasOn);
}
