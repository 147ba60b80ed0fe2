/*
 * MeshVertexData keeps the vertex and index arrays on the CPU and builds its GL vertex array and
 * buffers lazily at bind time. It rebuilds them when the GL generation has changed and uploads the
 * arrays again when they are marked dirty. Mesh retains its vertex data and a shared program
 * state. draw only queues a render command. When that command runs, onDraw puts the lights that
 * pass the mask into eye-space uniforms, sets the band and colour uniforms, binds the data, draws
 * the indexed triangles, and then turns depth test and blending back off if it turned them on.
 */
#include "Mesh.h"

#include "Camera.h"
#include "GLProgram.h"
#include "GLProgramState.h"
#include "Light.h"
#include "Renderer.h"

#include "GlewSupport.h"

#include <GL/glew.h>

#include <algorithm>

namespace engine {

namespace {

// The colour is scaled to 0..1 and multiplied by intensity: (255,128,0) at intensity 0.5 gives
// about (0.5, 0.251, 0).
Vec3 colourOf(const BaseLight& light)
{
    const Color3B& c = light.getColor();
    return Vec3(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f) * light.getIntensity();
}

// Points take the view's translation and directions do not, so a light direction does not depend
// on where the camera is.
Vec3 toEye(const Mat4& view, const Vec3& world, bool isPoint)
{
    Vec3 eye;
    if (isPoint)
        view.transformPoint(world, &eye);
    else
        view.transformVector(world, &eye);
    return eye;
}

} // namespace

MeshVertexData* MeshVertexData::create(std::vector<float> vertices, std::vector<uint32_t> indices)
{
    auto* data = new MeshVertexData(std::move(vertices), std::move(indices));
    data->autorelease();
    return data;
}

MeshVertexData::MeshVertexData(std::vector<float> vertices, std::vector<uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices))
{
}

MeshVertexData::~MeshVertexData() { releaseGlObjects(); }

// Each handle is passed together with the generation recorded when it was made. Zeroing the
// handles afterwards makes the next bindForDraw see _vao == 0 and build new objects.
void MeshVertexData::releaseGlObjects()
{
    deleteGlObject(GlObjectKind::VertexArray, _generation, _vao);
    deleteGlObject(GlObjectKind::Buffer, _generation, _vertexBuffer);
    deleteGlObject(GlObjectKind::Buffer, _generation, _indexBuffer);
    _vao = _vertexBuffer = _indexBuffer = 0;
}

AABB MeshVertexData::computeBox() const
{
    AABB box;
    // The position is the first three of each vertex's six floats. The i + 2 bound keeps a
    // trailing partial vertex from being read past the end. Empty vertices leave the box as
    // constructed.
    for (std::size_t i = 0; i + 2 < _vertices.size(); i += FLOATS_PER_VERTEX)
        box.expand(Vec3(_vertices[i], _vertices[i + 1], _vertices[i + 2]));
    return box;
}

bool MeshVertexData::bindForDraw()
{
    // With no indices nothing is bound, and onDraw returns before drawing.
    if (_indices.empty())
        return false;
    // Objects are made again when they belong to an older GL generation or were never made. The
    // layout is position at byte 0 and normal at byte 12, with a stride of 24. The element buffer
    // bound here is recorded in the vertex array, so a later glBindVertexArray restores it.
    if (_generation != currentGlGeneration() || _vao == 0) {
        releaseGlObjects();
        _generation = currentGlGeneration();
        glGenVertexArrays(1, &_vao);
        glBindVertexArray(_vao);
        glGenBuffers(1, &_vertexBuffer);
        glGenBuffers(1, &_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, VERTEX_SIZE_IN_BYTES, nullptr);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_NORMAL);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, VERTEX_SIZE_IN_BYTES,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        // Fresh buffers are empty, so an upload is forced below.
        _dirty = true;
    } else {
        glBindVertexArray(_vao);
    }
    if (_dirty) {
        // The element buffer is still bound through the vertex array, so the second glBufferData
        // fills _indexBuffer. 100 vertices are 600 floats, or 2400 bytes.
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(float)), _vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)),
                     _indices.data(), GL_STATIC_DRAW);
        _dirty = false;
    }
    return true;
}

void MeshVertexData::unbind()
{
    // The element buffer binding belongs to the vertex array, so only the array buffer is reset
    // separately.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

Mesh* Mesh::create(MeshVertexData* data)
{
    // Null data gives a null mesh.
    if (!data)
        return nullptr;
    auto* mesh = new Mesh(data);
    mesh->autorelease();
    return mesh;
}

// Retains the data and the program state, and releases them in the destructor. A null state makes
// draw do nothing. The box is computed only here and in calculateAABB, so it needs recomputing
// after the vertices are edited.
Mesh::Mesh(MeshVertexData* data)
    : _data(data), _state(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_MESH_BANDS))
{
    _data->retain();
    if (_state)
        _state->retain();
    _bandFractions.fill(1.0f);
    _bandColors.fill(Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    calculateAABB();
}

Mesh::~Mesh()
{
    _data->release();
    if (_state)
        _state->release();
}

// Exactly BAND_COUNT entries are read from each array.
void Mesh::setLayerHeightColor(const float fractions[BAND_COUNT], const Color4F colors[BAND_COUNT])
{
    std::copy(fractions, fractions + BAND_COUNT, _bandFractions.begin());
    std::copy(colors, colors + BAND_COUNT, _bandColors.begin());
    requestFrame();
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, unsigned int lightMask,
                const Vec4& color, bool forceDepthWrite, int mode)
{
    // The one-colour form passes the same colour as the second colour.
    draw(renderer, globalZOrder, transform, flags, lightMask, color, color, forceDepthWrite, mode);
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t, unsigned int lightMask,
                const Vec4& color, const Vec4& secondColor, bool, int mode)
{
    // Nothing is queued without a program state or indices.
    if (!_state || _data->getIndexCount() == 0)
        return;
    // The retain keeps the mesh alive until the queued command has run, even if every other owner
    // releases it first. The lambda releases it after onDraw. The transform and colours are
    // captured by value because the command runs later.
    retain();
    renderer->addCommand({globalZOrder, [this, transform, lightMask, color, secondColor, mode] {
                              onDraw(transform, lightMask, color, secondColor, mode);
                              release();
                          }});
}

// Ambient lights add together. For every other kind, each matching light overwrites the previous
// one, so only the last of that kind in the renderer's list is used. With no light of a kind, its
// colour stays black, its inverse range 0, the inner cosine 1 and the outer cosine 0.
void Mesh::setLightUniforms(unsigned int lightMask)
{
    Vec3 ambient;
    Vec3 directionColour, direction(0.0f, 0.0f, -1.0f);
    Vec3 pointColour, pointPosition;
    float pointRangeInverse = 0.0f;
    Vec3 spotColour, spotPosition, spotDirection(0.0f, 0.0f, -1.0f);
    float spotRangeInverse = 0.0f, spotInnerCos = 1.0f, spotOuterCos = 0.0f;
    const Camera* camera = Camera::getVisitingCamera();
    // With no visiting camera the view is the identity, so positions stay in world space.
    const Mat4 view = camera ? camera->getViewMatrix() : Mat4::IDENTITY;
    const Renderer* renderer = Renderer::getCurrent();
    for (const BaseLight* light : renderer ? renderer->getLights() : std::vector<BaseLight*>{}) {
        // The light's flag must share a bit with the mask: LIGHT1 (2) against mask 1 is skipped.
        if ((static_cast<unsigned int>(light->getLightFlag()) & lightMask) == 0)
            continue;
        const Vec3 world = light->getNodeToWorldTransform().getTranslation();
        switch (light->getLightType()) {
        case LightType::AMBIENT: ambient += colourOf(*light); break;
        case LightType::DIRECTIONAL:
            directionColour = colourOf(*light);
            direction = toEye(view, static_cast<const DirectionLight*>(light)->getDirectionInWorld(), false);
            break;
        case LightType::POINT:
            pointColour = colourOf(*light);
            pointPosition = toEye(view, world, true);
            // The range is kept at least 1e-6 so the division never divides by zero: range 50
            // gives 0.02 and range 0 gives 1e6.
            pointRangeInverse = 1.0f / std::max(static_cast<const PointLight*>(light)->getRange(), 1e-6f);
            break;
        case LightType::SPOT: {
            const auto* spot = static_cast<const SpotLight*>(light);
            spotColour = colourOf(*light);
            spotPosition = toEye(view, world, true);
            spotDirection = toEye(view, spot->getDirectionInWorld(), false);
            spotRangeInverse = 1.0f / std::max(spot->getRange(), 1e-6f);
            // Angles are in radians, and the uniforms receive their cosines.
            spotInnerCos = std::cos(spot->getInnerAngle());
            spotOuterCos = std::cos(spot->getOuterAngle());
            break;
        }
        }
    }
    _state->setUniformVec3("u_AmbientLightSourceColor", ambient);
    _state->setUniformVec3("u_DirLightSourceColor", directionColour);
    // Directions are normalised here because toEye does not do it.
    _state->setUniformVec3("u_DirLightSourceDirection", direction.getNormalized());
    _state->setUniformVec3("u_PointLightSourceColor", pointColour);
    _state->setUniformVec3("u_PointLightSourcePosition", pointPosition);
    _state->setUniformFloat("u_PointLightSourceRangeInverse", pointRangeInverse);
    _state->setUniformVec3("u_SpotLightSourceColor", spotColour);
    _state->setUniformVec3("u_SpotLightSourcePosition", spotPosition);
    _state->setUniformVec3("u_SpotLightSourceDirection", spotDirection.getNormalized());
    _state->setUniformFloat("u_SpotLightSourceRangeInverse", spotRangeInverse);
    _state->setUniformFloat("u_SpotLightSourceInnerAngleCos", spotInnerCos);
    _state->setUniformFloat("u_SpotLightSourceOuterAngleCos", spotOuterCos);
}

void Mesh::onDraw(const Mat4& transform, unsigned int lightMask, const Vec4& color, const Vec4& secondColor, int mode)
{
    setLightUniforms(lightMask);
    std::vector<Vec4> colours;
    for (const Color4F& c : _bandColors)
        colours.emplace_back(c.r, c.g, c.b, c.a);
    // The fractions are copied into a vector and the band colours into Vec4s, since the array
    // setters take vectors.
    _state->setUniformFloatArray("u_bandTop", std::vector<float>(_bandFractions.begin(), _bandFractions.end()));
    _state->setUniformVec4Array("u_bandColor", std::move(colours));
    _state->setUniformVec4("u_color", color);
    _state->setUniformVec4("u_secondColor", secondColor);
    // Only mode 2 sends the 0.35 share; every other mode sends 0.
    _state->setUniformFloat("u_secondShare", mode == 2 ? SECOND_COLOUR_SHARE : 0.0f);
    // The z range comes from the stored box, which is stale if the vertices changed without
    // calculateAABB.
    _state->setUniformVec4("u_zRange", Vec4(_aabb._min.z, _aabb._max.z, 0.0f, 0.0f));
    // The uniforms are set before apply. A failed apply or an empty index list skips the draw.
    if (!_state->apply(transform) || !_data->bindForDraw())
        return;

    // The prior depth and blend switches are recorded so only what this draw turned on is turned
    // off afterwards.
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Depth writes are forced on and are not put back.
    glDepthMask(GL_TRUE);
    // Alpha below 1 blends colour by source alpha, while alpha uses ONE and ONE_MINUS_SRC_ALPHA.
    // The blend function itself is not put back.
    const bool translucent = color.w < 1.0f;
    if (translucent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    drawIndexedTriangles(_data->getIndexCount());
    MeshVertexData::unbind();
    if (Renderer* renderer = Renderer::getCurrent()) {
        renderer->addDrawnBatches(1);
    }
    if (translucent && !blendWasOn)
        glDisable(GL_BLEND);
    if (!depthWasOn)
        glDisable(GL_DEPTH_TEST);
}

} // namespace engine
