/*
 * Draws a selected sprite's outline as an extra pass over its first mesh. The program state is
 * fetched on the first setTarget and retained, and the base destructor releases it. Setters cache
 * their values and upload them only when a state exists, and setTarget uploads the cached values,
 * so setters may run before or after it. draw culls front faces, or back faces for a mirrored
 * sprite, with depth testing on, then restores that GL state.
 */
#include "MyEffect3D.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite3D.h"

#include "engine/render/GlewSupport.h"

#include <GL/glew.h>

namespace engine {

MyEffect3D::~MyEffect3D()
{
    // Balances the retain in setTarget.
    if (_glProgramState)
        _glProgramState->release();
}

MyEffect3DOutline* MyEffect3DOutline::create()
{
    auto* effect = new MyEffect3DOutline();
    effect->autorelease();
    return effect;
}

void MyEffect3DOutline::setOutlineColor(const Vec3& color)
{
    // An unchanged value skips the uniform upload.
    if (color == _outlineColor)
        return;
    _outlineColor = color;
    if (_glProgramState)
        _glProgramState->setUniformVec3("OutLineColor", color);
}

void MyEffect3DOutline::setOutlineWidth(float width)
{
    if (width == _outlineWidth)
        return;
    _outlineWidth = width;
    if (_glProgramState)
        _glProgramState->setUniformFloat("OutlineWidth", width);
}

void MyEffect3DOutline::updateTargetColour()
{
    // Channels go from 0-255 to 0-1: (255, 128, 0) at opacity 255 gives about (1, 0.502, 0, 1).
    const Color3B& c = _sprite->getDisplayedColor();
    _glProgramState->setUniformVec4(
        "u_color", Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, _sprite->getDisplayedOpacity() / 255.0f));
}

void MyEffect3DOutline::setTarget(Sprite3D* sprite)
{
    // Null or the same sprite is ignored; the sprite is stored without being retained.
    if (!sprite || sprite == _sprite)
        return;
    if (!_glProgramState) {
        _glProgramState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_OUTLINE);
        // On failure no target is set, so draw returns early.
        if (!_glProgramState)
            return;
        _glProgramState->retain();
    }
    _glProgramState->setUniformVec3("OutLineColor", _outlineColor);
    _glProgramState->setUniformFloat("OutlineWidth", _outlineWidth);
    _sprite = sprite;
    updateTargetColour();
}

void MyEffect3DOutline::draw(const Mat4& transform)
{
    if (!_sprite || !_glProgramState || _sprite->getMeshes().empty())
        return;
    updateTargetColour();
    MeshVertexData* data = _sprite->getMeshes().front()->getMeshVertexData();
    const float scale = _sprite->getScaleX() * _sprite->getScaleY() * _sprite->getScaleZ();
    glEnable(GL_CULL_FACE);
    // A negative product of the scales means a mirrored mesh, where winding flips, so the culled
    // side flips too.
    glCullFace(scale < 0.0f ? GL_BACK : GL_FRONT);
    glEnable(GL_DEPTH_TEST);
    if (_glProgramState->apply(transform) && data->bindForDraw()) {
        drawIndexedTriangles(data->getIndexCount());
        if (Renderer* renderer = Renderer::getCurrent()) {
            renderer->addDrawnBatches(1);
        }
    }
    // Unbinds even when apply or bind failed.
    MeshVertexData::unbind();
    glDisable(GL_DEPTH_TEST);
    // Leaves culling set to back faces and disabled.
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

} // namespace engine
