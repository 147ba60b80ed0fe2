#pragma once

#include "GlObjects.h"
#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"

#include <map>
#include <string>

namespace engine {

// A GLSL program made from a vertex and a fragment source. It is compiled and linked at its first use in
// a context (and again in a new context); the attributes are bound to fixed locations before linking.
class GLProgram : public Ref {
public:
    enum VertexAttrib { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2,
                        VERTEX_ATTRIB_NORMAL = 3 };

    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_MESH_BANDS = "ShaderMesh3DBands";
    static constexpr const char* SHADER_NAME_OUTLINE = "ShaderOutLine";

    // Sources read from resource files; null when a file cannot be read.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    static GLProgram* createWithSources(std::string vertexSource, std::string fragmentSource);
    ~GLProgram() override;

    // Makes the program current, building it first when needed; false when it does not build.
    bool use();
    // Sets CC_MVPMatrix, CC_MVMatrix, CC_PMatrix and CC_NormalMatrix from a model transform and the
    // visiting camera.
    void setUniformsForBuiltins(const Mat4& model);
    // Location of a uniform of the built program (-1 when absent).
    int getUniformLocation(const std::string& name);

private:
    GLProgram(std::string vertexSource, std::string fragmentSource);
    bool build();

    std::string _vertexSource;
    std::string _fragmentSource;
    std::string _buildLog;
    unsigned int _program = 0;
    GlGeneration _generation = 0;
    bool _failed = false;
    std::map<std::string, int> _uniformLocations;
};

// The programs by name; the built-in names are made from resources/shaders on first request.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    GLProgram* getGLProgram(const std::string& name);
    void addGLProgram(GLProgram* program, const std::string& name);

private:
    std::map<std::string, GLProgram*> _programs;
};

} // namespace engine
