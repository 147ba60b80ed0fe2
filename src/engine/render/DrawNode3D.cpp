/*
 * Keeps a CPU-side array of position-colour vertices, plus indices in indexed mode, and draws it
 * with the position-colour program. Editing methods grow the arrays through growArray, write
 * records, set dirty and request a frame. draw queues a command that runs onDraw, which makes the
 * GL objects for the current context in prepareGlObjects, uploads both arrays whole when dirty and
 * restores the GL switches it changed. vertexCount and indexCount, not the capacities, decide how
 * much is drawn.
 */
#include "DrawNode3D.h"

#include "GLProgram.h"
#include "Renderer.h"

#include "GlewSupport.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

namespace engine {

DrawNode3D* DrawNode3D::create(int drawMode)
{
    auto* node = new DrawNode3D();
    // A failed init deletes the node outright and returns null.
    if (!node->initWithMode(drawMode)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

DrawNode3D::~DrawNode3D()
{
    releaseGlObjects();
    if (_program)
        _program->release();
}

bool DrawNode3D::initWithMode(int mode)
{
    drawMode = mode;
    blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    safeAssign(_program, GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    // From empty, grownCapacity(0, 0, 512) gives 512 vertices; the index array stays empty until
    // something asks for indices.
    if (!ensureCapacity(DEFAULT_CAPACITY))
        return false;
    dirty = true;
    return true;
}

int DrawNode3D::grownCapacity(int capacity, int count, int n)
{
    // With capacity 512, 510 used and 4 more needed, 514 does not fit, so the result is 512 +
    // max(512, 4) = 1024. From 0 with 4 needed it becomes 4.
    return capacity < count + n ? capacity + std::max(capacity, n) : capacity;
}

bool DrawNode3D::ensureCapacity(int n)
{
    return growArray(vertices, vertexCapacity, vertexCount, n);
}

bool DrawNode3D::growIndices(int m)
{
    return growArray(indices, indexCapacity, indexCount, m);
}

void DrawNode3D::ensureIndexedCapacity(int n, int m)
{
    // The results are dropped here; callers check the capacities themselves, as setRect does.
    ensureCapacity(n);
    growIndices(m);
}

void DrawNode3D::setVertices(const V3F_C4B* records, int n)
{
    // Room is asked for n beyond the current count, which also covers writing n records from index
    // 0.
    if (!ensureCapacity(n))
        return;
    vertexCount = 0;
    std::copy(records, records + n, vertices.begin());
    vertexCount = n;
    dirty = true;
    requestFrame();
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color)
{
    if (!ensureCapacity(2))
        return;
    const Color4B byteColor(color);
    // Appended as a pair, so in mode 0 each call adds one separate segment.
    vertices[static_cast<std::size_t>(vertexCount)] = {from, byteColor};
    vertices[static_cast<std::size_t>(vertexCount) + 1] = {to, byteColor};
    vertexCount += 2;
    dirty = true;
    requestFrame();
}

void DrawNode3D::setAllColors(const Color4B& color)
{
    for (int i = 0; i < vertexCount; ++i)
        vertices[static_cast<std::size_t>(i)].colors = color;
    dirty = true;
    requestFrame();
}

void DrawNode3D::setRect(const Vec3& first, const Vec3& second, const Color4B& color)
{
    ensureIndexedCapacity(4, 6);
    // Counts are cleared before the capacity check, so when memory runs out the node is left empty
    // rather than half-written.
    vertexCount = 0;
    indexCount = 0;
    if (vertexCapacity < 4 || indexCapacity < 6)
        return;
    // All four corners lie at z = 0 whatever the inputs' z; vertex 0 is first's corner and vertex
    // 2 is second's, which getRectCorners reads back.
    vertices[0] = {Vec3(first.x, first.y, 0.0f), color};
    vertices[1] = {Vec3(first.x, second.y, 0.0f), color};
    vertices[2] = {Vec3(second.x, second.y, 0.0f), color};
    vertices[3] = {Vec3(second.x, first.y, 0.0f), color};
    // Two triangles, (1, 0, 2) and (0, 3, 2), share the diagonal from vertex 0 to vertex 2;
    // indices are drawn only in mode 1.
    const uint32_t corners[6] = {1, 0, 2, 0, 3, 2};
    std::copy(std::begin(corners), std::end(corners), indices.begin());
    vertexCount = 4;
    indexCount = 6;
    dirty = true;
    requestFrame();
}

void DrawNode3D::getRectCorners(Vec3& first, Vec3& second) const
{
    if (vertexCount < 3) {
        first = Vec3::ZERO;
        second = Vec3::ZERO;
        return;
    }
    first = vertices[0].vertices;
    second = vertices[2].vertices;
}

void DrawNode3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (vertexCount < 1)
        return;
    // The transform is captured by value because the command runs after traversal has moved on.
    renderer->addCommand({getGlobalZOrder(), [this, transform, flags] { onDraw(transform, flags); }});
}

void DrawNode3D::releaseGlObjects()
{
    deleteGlObject(GlObjectKind::VertexArray, _generation, _vao);
    deleteGlObject(GlObjectKind::Buffer, _generation, _vertexBuffer);
    deleteGlObject(GlObjectKind::Buffer, _generation, _indexBuffer);
    _vao = _vertexBuffer = _indexBuffer = 0;
}

void DrawNode3D::prepareGlObjects()
{
    if (_generation == currentGlGeneration() && _vao != 0)
        return;
    releaseGlObjects();
    _generation = currentGlGeneration();
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    // The stride is the 16-byte record and the offsets pick position and colour out of it; the
    // colour bytes are normalised to 0..1.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, vertices)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, colors)));
    if (drawMode == 1) {
        // Bound while the vertex array is bound, so the array keeps it as its element buffer for
        // the later uploads and draws.
        glGenBuffers(1, &_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // New buffers start empty, so the next draw must upload.
    dirty = true;
}

void DrawNode3D::onDraw(const Mat4& transform, uint32_t)
{
    if (!_program || !_program->use())
        return;
    _program->setUniformsForBuiltins(transform);

    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    const GLboolean smoothWasOn = glIsEnabled(GL_LINE_SMOOTH);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    // The framebuffer stays opaque: alpha adds up instead of being blended away.
    glBlendFuncSeparate(blendFunc.src, blendFunc.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setLineWidth(lineWidth);

    prepareGlObjects();
    glBindVertexArray(_vao);
    if (dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        // The whole capacity is uploaded, not just the used count; the index upload goes to the
        // element buffer the bound vertex array holds.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B)) * vertexCapacity, vertices.data(),
                     GL_STREAM_DRAW);
        if (drawMode == 1)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint32_t)) * indexCapacity,
                         indices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        dirty = false;
    }
    if (drawMode == 1)
        drawIndexedTriangles(indexCount);
    else
        drawVertices(drawMode == 2 ? GL_LINE_STRIP : GL_LINES, vertexCount);
    glBindVertexArray(0);

    if (Renderer* renderer = Renderer::getCurrent()) {
        renderer->addDrawnBatches(1);
    }

    if (!smoothWasOn)
        glDisable(GL_LINE_SMOOTH);
    if (!blendWasOn)
        glDisable(GL_BLEND);
    if (!depthWasOn)
        glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
}

} // namespace engine
