#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class GLProgram;

// A program with the values of its own uniforms; `apply` makes it current and sets the built-ins and
// the stored values.
class GLProgramState : public Ref {
public:
    using UniformValue = std::variant<float, int, Vec3, Vec4, std::vector<float>, std::vector<Vec4>>;

    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }
    void setUniformFloat(const std::string& name, float value) { _uniforms[name] = value; }
    void setUniformInt(const std::string& name, int value) { _uniforms[name] = value; }
    void setUniformVec3(const std::string& name, const Vec3& value) { _uniforms[name] = value; }
    void setUniformVec4(const std::string& name, const Vec4& value) { _uniforms[name] = value; }
    void setUniformFloatArray(const std::string& name, std::vector<float> values) { _uniforms[name] = std::move(values); }
    void setUniformVec4Array(const std::string& name, std::vector<Vec4> values) { _uniforms[name] = std::move(values); }

    // False when the program does not build.
    bool apply(const Mat4& modelTransform);

private:
    explicit GLProgramState(GLProgram* program);

    GLProgram* _program;
    std::map<std::string, UniformValue> _uniforms;
};

} // namespace engine
