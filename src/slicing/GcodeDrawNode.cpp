/*
 * Turns one built G-code layer into a renderer node. Creation copies the layer's vertices and a
 * sequential index list into the node, fetches the shared shader from the program cache and sets
 * fixed light uniforms on the node's own program state. Drawing only queues a command. When that
 * command runs, the GL vertex array and buffers are made or remade for the current GL generation,
 * and one indexed triangle call draws the whole layer with depth testing on. createDrawNodes makes
 * one such node per model layer.
 */
#include "slicing/GcodeDrawNode.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GlewSupport.h"
#include "engine/render/Renderer.h"
#include "slicing/GcodeModel.h"

#include <GL/glew.h>

#include <cstddef>

namespace graph {

namespace {

constexpr const char* kProgramName = "gcode_shader";

// Describes the interleaved GcodeVertex layout to the bound vertex array: each attribute starts at
// its field's offset and steps a whole 28-byte vertex.
void setAttributePointers()
{
    using engine::GLProgram;
    constexpr GLsizei stride = sizeof(GcodeVertex);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GcodeVertex, position)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_NORMAL);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GcodeVertex, normal)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // Colour is four unsigned bytes, normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GcodeVertex, color)));
}

} // namespace

GcodeDrawNode* GcodeDrawNode::create(const GcodeLayer& layer)
{
    auto* node = new GcodeDrawNode();
    // A failed init deletes the node at once, before any reference counting starts, and the caller
    // gets null.
    if (!node->initWithLayer(layer)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

GcodeDrawNode::~GcodeDrawNode()
{
    releaseGlObjects();
    if (_programState)
        _programState->release();
}

bool GcodeDrawNode::initWithLayer(const GcodeLayer& layer)
{
    // Vertices are copied before the shader is looked up, so the node never reads the layer after
    // this call.
    fillBuffers(layer);
    engine::GLProgram* program = getGcodeShaderProgram();
    if (!program)
        return false;
    engine::safeAssign(_programState, engine::GLProgramState::create(program));
    setLightUniforms();
    return _programState != nullptr;
}

// 24 vertices per drawn segment, indexed in order.
void GcodeDrawNode::fillBuffers(const GcodeLayer& layer)
{
    _vertices.clear();
    // segmentCount also counts support and skipped segments, so this reserves at least the 24
    // vertices per drawn model segment that fillVertices appends.
    _vertices.reserve(24 * layer.segmentCount());
    layer.fillVertices(_vertices);
    // Indices simply number the vertices 0, 1, 2 and so on, because the layer already writes three
    // vertices for every triangle.
    _indices.resize(_vertices.size());
    for (std::size_t i = 0; i < _indices.size(); ++i)
        _indices[i] = static_cast<uint32_t>(i);
}

void GcodeDrawNode::setLightUniforms()
{
    using engine::Vec3;
    _programState->setUniformVec3("u_AmbientLightSourceColor", Vec3(0.6f, 0.6f, 0.6f));
    // Colours are given as 0–255 triples divided by 255, so (100, 100, 100) becomes about 0.39 per
    // channel.
    _programState->setUniformVec3("u_DirLightSourceColor", Vec3(100.0f, 100.0f, 100.0f) / 255.0f);
    _programState->setUniformVec3("u_DirLightSourceDirection", Vec3(1.0f, -1.0f, -1.0f));
    _programState->setUniformVec3("u_PointLightSourceColor", Vec3(255.0f, 125.0f, 125.0f) / 255.0f);
    _programState->setUniformVec3("u_PointLightSourcePosition", Vec3(0.0f, 0.0f, 2000.0f));
    _programState->setUniformFloat("u_PointLightSourceRangeInverse", 0.0001f);
    _programState->setUniformVec3("u_SpotLightSourcePosition", Vec3(-1000.0f, -1000.0f, 2000.0f));
    _programState->setUniformVec3("u_SpotLightSourceColor", Vec3(225.0f, 155.0f, 50.0f) / 255.0f);
    _programState->setUniformVec3("u_SpotLightSourceDirection", Vec3(0.5f, 0.5f, -1.0f));
    _programState->setUniformFloat("u_SpotLightSourceRangeInverse", 0.0001f);
    _programState->setUniformFloat("u_SpotLightSourceInnerAngleCos", 1.57f);
    _programState->setUniformFloat("u_SpotLightSourceOuterAngleCos", 0.0f);
}

void GcodeDrawNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t)
{
    // A layer with no drawn model segment queues no command, and no GL objects are ever made for
    // it.
    if (_vertices.empty())
        return;
    // The transform is copied into the command because onDraw runs later, when the renderer
    // executes its queue.
    renderer->addCommand({getGlobalZOrder(), [this, transform] { onDraw(transform); }});
}

// The counts are uploaded, never more: the arrays hold exactly the filled vertices and indices.
void GcodeDrawNode::prepareGlObjects()
{
    // GL objects are reused only while they belong to the current GL generation. A new generation,
    // or the first draw, rebuilds them from the vertices and indices kept on the CPU side.
    if (_generation == engine::currentGlGeneration() && _vao != 0)
        return;
    // Old names are handed back with the generation they were made in, before _generation is
    // overwritten.
    releaseGlObjects();
    _generation = engine::currentGlGeneration();
    glGenVertexArrays(1, &_vao);
    // The vertex array is bound first, so the attribute pointers and the element buffer binding
    // below are recorded in it.
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GcodeVertex) * _vertices.size()), _vertices.data(),
                 GL_STATIC_DRAW);
    setAttributePointers();
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint32_t) * _indices.size()),
                 _indices.data(), GL_STATIC_DRAW);
    // The vertex array is unbound before the element buffer, because unbinding the element buffer
    // while the array is bound would remove it from the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GcodeDrawNode::releaseGlObjects()
{
    engine::deleteGlObject(engine::GlObjectKind::VertexArray, _generation, _vao);
    engine::deleteGlObject(engine::GlObjectKind::Buffer, _generation, _vertexBuffer);
    engine::deleteGlObject(engine::GlObjectKind::Buffer, _generation, _indexBuffer);
    // Zeroed names make prepareGlObjects rebuild on the next draw.
    _vao = _vertexBuffer = _indexBuffer = 0;
}

void GcodeDrawNode::onDraw(const engine::Mat4& transform)
{
    // Without a program state, or when applying it with the transform fails, the layer is not
    // drawn.
    if (!_programState || !_programState->apply(transform))
        return;
    // Depth testing is forced on for the boxes and turned back off afterwards only if it was off,
    // so later commands see the state they had.
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_TEST);
    prepareGlObjects();
    glBindVertexArray(_vao);
    // indexCount equals the vertex count, three per triangle.
    engine::drawIndexedTriangles(indexCount());
    glBindVertexArray(0);
    if (!depthWasOn)
        glDisable(GL_DEPTH_TEST);
    if (engine::Renderer* renderer = engine::Renderer::getCurrent()) {
        renderer->addDrawnBatches(1);
    }
}

engine::GLProgram* getGcodeShaderProgram()
{
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    // The first call compiles the two shader files and stores the program under kProgramName;
    // later calls return the cached one.
    if (engine::GLProgram* program = cache->getGLProgram(kProgramName))
        return program;
    engine::GLProgram* program = engine::GLProgram::createWithFilenames("shaders/gcode.vert", "shaders/gcode.frag");
    cache->addGLProgram(program, kProgramName);
    return program;
}

void createDrawNodes(const GcodeModel& model, engine::Node* parent)
{
    const auto& layers = model.layers();
    // Each node's tag is its layer's index in the model, also when nodes for earlier layers failed
    // and were left out.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (GcodeDrawNode* node = GcodeDrawNode::create(*layers[i]))
            parent->addChild(node, 0, static_cast<int>(i));
}

} // namespace graph
