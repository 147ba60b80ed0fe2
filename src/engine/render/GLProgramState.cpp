/*
 * Pairs one program with its own uniform values, so several states can share a program while each
 * draws with different values. A state holds a reference on its program from creation until it is
 * destroyed. `apply` makes the program current, sets the built-in matrices, then writes each
 * stored value with the GL call that matches its type.
 */
#include "GLProgramState.h"

#include "GLProgram.h"

#include <GL/glew.h>

namespace engine {

GLProgramState* GLProgramState::create(GLProgram* program)
{
    // `getOrCreateWithGLProgramName` passes the cache's result straight in, so a null program from
    // the cache gives a null state rather than a state without a program.
    if (!program)
        return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name)
{
    return create(GLProgramCache::getInstance()->getGLProgram(name));
}

// The reference taken here is given back only in the destructor, so the program stays alive as
// long as any state that uses it.
GLProgramState::GLProgramState(GLProgram* program) : _program(program) { _program->retain(); }

GLProgramState::~GLProgramState() { _program->release(); }

bool GLProgramState::apply(const Mat4& modelTransform)
{
    // When the program does not build, no uniform is touched and the caller sees false.
    if (!_program->use())
        return false;
    _program->setUniformsForBuiltins(modelTransform);
    // Locations are looked up on the built program at each apply; a stored name the program lacks
    // (location -1) is skipped, so values may be set before the shader is known.
    for (const auto& [name, value] : _uniforms) {
        const int location = _program->getUniformLocation(name);
        if (location < 0)
            continue;
        // The variant's held type picks the GL call; the Vec4 array is passed as packed floats,
        // which takes Vec4 to be four consecutive floats.
        if (const auto* f = std::get_if<float>(&value))
            glUniform1f(location, *f);
        else if (const auto* i = std::get_if<int>(&value))
            glUniform1i(location, *i);
        else if (const auto* v3 = std::get_if<Vec3>(&value))
            glUniform3f(location, v3->x, v3->y, v3->z);
        else if (const auto* v4 = std::get_if<Vec4>(&value))
            glUniform4f(location, v4->x, v4->y, v4->z, v4->w);
        else if (const auto* fs = std::get_if<std::vector<float>>(&value))
            glUniform1fv(location, static_cast<GLsizei>(fs->size()), fs->data());
        else if (const auto* v4s = std::get_if<std::vector<Vec4>>(&value))
            glUniform4fv(location, static_cast<GLsizei>(v4s->size()), reinterpret_cast<const float*>(v4s->data()));
    }
    return true;
}

} // namespace engine
