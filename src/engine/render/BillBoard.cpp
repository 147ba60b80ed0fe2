/*
 * Draws a textured quad for a node, turned to face the camera drawing it unless facing is switched
 * off. draw only queues a command carrying the model matrix; the command calls onDraw, which sets
 * the colour and texture uniforms, makes the vertex array and buffer for the current GL context
 * through prepareQuad, uploads the four corners and draws them with blending on and depth writes
 * off.
 */
#include "BillBoard.h"

#include "Camera.h"
#include "GLProgram.h"
#include "GLProgramState.h"
#include "GlewSupport.h"
#include "Renderer.h"
#include "Texture2D.h"

#include <GL/glew.h>

#include <array>

namespace engine {

BillBoard* BillBoard::create(Texture2D* texture, const Size& size)
{
    auto* board = new BillBoard();
    board->setTexture(texture);
    board->_size = size;
    board->autorelease();
    return board;
}

// The shared position-texture program state is retained here and released in the destructor; if
// none is found, draw does nothing.
BillBoard::BillBoard() : _state(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE))
{
    if (_state)
        _state->retain();
}

BillBoard::~BillBoard()
{
    deleteGlObject(GlObjectKind::VertexArray, _generation, _vao);
    deleteGlObject(GlObjectKind::Buffer, _generation, _buffer);
    if (_texture)
        _texture->release();
    if (_state)
        _state->release();
}

void BillBoard::setTexture(Texture2D* texture)
{
    safeAssign(_texture, texture);
    requestFrame();
}

void BillBoard::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    const Camera* camera = Camera::getVisitingCamera();
    if (!_texture || !_state || !camera)
        return;
    // Retained before queuing and released by the command after onDraw, so the node is held while
    // the command waits.
    retain();
    const Mat4 model = _facingCamera ? facingModel(transform, camera->getNodeToWorldTransform()) : transform;
    renderer->addCommand({getGlobalZOrder(), [this, model] {
                              onDraw(model);
                              release();
                          }});
}

// Keeps the node's position and scale, takes the camera's orientation.
Mat4 BillBoard::facingModel(const Mat4& transform, const Mat4& cameraWorld)
{
    Mat4 model;
    Mat4::createTranslation(transform.getTranslation(), &model);
    Mat4 orientation = cameraWorld;
    // Zeroing the translation leaves only the camera's rotation, and any scale it has, in the
    // upper 3x3.
    orientation.m[12] = orientation.m[13] = orientation.m[14] = 0.0f;
    const auto columnLength = [](const Mat4& m, int c) {
        return Vec3(m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]).length();
    };
    model = model * orientation;
    // Dividing by the camera's column lengths cancels any camera scale and applies the node's: a
    // node scaled 2 in x under an unscaled camera gives an x factor of 2 / 1 = 2. z is not
    // rescaled because the quad is flat.
    model.scale(Vec3(columnLength(transform, 0) / columnLength(cameraWorld, 0),
                     columnLength(transform, 1) / columnLength(cameraWorld, 1), 1.0f));
    return model;
}

void BillBoard::prepareQuad()
{
    // Objects are rebuilt only when the GL generation has changed or no vertex array exists yet.
    if (_generation == currentGlGeneration() && _vao != 0)
        return;
    deleteGlObject(GlObjectKind::VertexArray, _generation, _vao);
    deleteGlObject(GlObjectKind::Buffer, _generation, _buffer);
    _generation = currentGlGeneration();
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    constexpr GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

void BillBoard::onDraw(const Mat4& model)
{
    const Color3B& c = getDisplayedColor();
    const float alpha = getDisplayedOpacity() / 255.0f;
    // Colour is premultiplied by opacity to match the ONE / ONE_MINUS_SRC_ALPHA blend below; at
    // opacity 128, white becomes about 0.5 on every channel.
    _state->setUniformVec4("u_color", Vec4(c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha));
    _state->setUniformInt("CC_Texture0", 0);
    if (!_state->apply(model) || !_texture->bind())
        return;
    prepareQuad();
    const float w = _size.width / 2.0f, h = _size.height / 2.0f;
    // Strip order is bottom-left, bottom-right, top-left, top-right around the origin, each x, y,
    // z, u, v, with v = 1 at the bottom. A 4 by 2 size gives corners at x ±2, y ±1.
    const std::array<float, 20> quad = {-w, -h, 0, 0, 1, w, -h, 0, 1, 1, -w, h, 0, 0, 0, w, h, 0, 1, 0};
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // Uploaded on every draw because the size can change between frames.
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad.data(), GL_STREAM_DRAW);

    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Depth test on with writes off: nearer geometry hides the quad, but the quad hides nothing.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawVertices(GL_TRIANGLE_STRIP, 4);
    glDepthMask(GL_TRUE);
    if (!blendWasOn)
        glDisable(GL_BLEND);
    if (!depthWasOn)
        glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (Renderer* renderer = Renderer::getCurrent()) {
        renderer->addDrawnBatches(1);
    }
}

} // namespace engine
