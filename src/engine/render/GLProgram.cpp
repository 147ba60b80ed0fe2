/*
 * Builds and caches the GL shader programs. A GLProgram keeps its sources and compiles nothing
 * until use, which rebuilds it whenever the GL generation has changed, links it with fixed
 * attribute locations and then makes it current; setUniformsForBuiltins then fills the matrix
 * uniforms from the visiting camera. GLProgramCache maps names to retained programs and loads the
 * four built-in ones from their shader files on first request.
 */
#include "GLProgram.h"

#include "Camera.h"
#include "engine/core/FileUtils.h"

#include <GL/glew.h>

#include <array>
#include <cstdio>

namespace engine {

namespace {

GLuint compileShader(GLenum type, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // The info log is cut to what fits in 2048 bytes, terminator included.
    std::array<char, 2048> buffer{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    log += buffer.data();
    glDeleteShader(shader);
    return 0;
}

struct BuiltinSources {
    const char* vertex;
    const char* fragment;
};

const std::map<std::string, BuiltinSources>& builtinPrograms()
{
    // Each built-in name maps to a vertex and a fragment shader path, read through FileUtils.
    static const std::map<std::string, BuiltinSources> table = {
        {GLProgram::SHADER_NAME_POSITION_COLOR, {"shaders/PositionColor.vert", "shaders/PositionColor.frag"}},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE, {"shaders/PositionTexture.vert", "shaders/PositionTexture.frag"}},
        {GLProgram::SHADER_NAME_MESH_BANDS, {"shaders/Mesh3DBands.vert", "shaders/Mesh3DBands.frag"}},
        {GLProgram::SHADER_NAME_OUTLINE, {"shaders/OutLine.vert", "shaders/OutLine.frag"}},
    };
    return table;
}

} // namespace

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    FileUtils* files = FileUtils::getInstance();
    std::string vertex = files->getStringFromFile(vertexFile);
    std::string fragment = files->getStringFromFile(fragmentFile);
    // An empty file counts as missing, and nothing is created.
    if (vertex.empty() || fragment.empty()) {
        std::fprintf(stderr, "Shader files missing: %s, %s\n", vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    return createWithSources(std::move(vertex), std::move(fragment));
}

GLProgram* GLProgram::createWithSources(std::string vertexSource, std::string fragmentSource)
{
    auto* program = new GLProgram(std::move(vertexSource), std::move(fragmentSource));
    program->autorelease();
    return program;
}

// Only stores the sources, so a program can be made without a current GL context.
GLProgram::GLProgram(std::string vertexSource, std::string fragmentSource)
    : _vertexSource(std::move(vertexSource)), _fragmentSource(std::move(fragmentSource))
{
}

GLProgram::~GLProgram() { deleteGlObject(GlObjectKind::Program, _generation, _program); }

bool GLProgram::build()
{
    // Cached locations belong to the old program object and would be wrong for the new one.
    _uniformLocations.clear();
    _buildLog.clear();
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, _vertexSource, _buildLog);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, _fragmentSource, _buildLog);
    if (vertex == 0 || fragment == 0) {
        // GL ignores the name 0, so this is correct whichever shader failed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bound before linking so the locations match the VERTEX_ATTRIB constants the draw nodes pass
    // to glVertexAttribPointer.
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, "a_color");
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, "a_texCoord");
    glBindAttribLocation(program, VERTEX_ATTRIB_NORMAL, "a_normal");
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::array<char, 2048> buffer{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
        _buildLog += buffer.data();
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    return true;
}

bool GLProgram::use()
{
    const GlGeneration current = currentGlGeneration();
    // A changed generation drops the old program and rebuilds; a failed build is remembered and
    // not retried until the generation changes again.
    if (_generation != current) {
        deleteGlObject(GlObjectKind::Program, _generation, _program);
        _program = 0;
        _generation = current;
        _failed = !build();
        if (_failed)
            std::fprintf(stderr, "Shader build failed: %s\n", _buildLog.c_str());
    }
    if (_failed)
        return false;
    glUseProgram(_program);
    return true;
}

int GLProgram::getUniformLocation(const std::string& name)
{
    if (_program == 0)
        return -1;
    const auto found = _uniformLocations.find(name);
    if (found != _uniformLocations.end())
        return found->second;
    const int location = glGetUniformLocation(_program, name.c_str());
    // Missing uniforms are cached as -1 too, so each name is looked up once per build; GL ignores
    // uniform calls at location -1.
    _uniformLocations.emplace(name, location);
    return location;
}

void GLProgram::setUniformsForBuiltins(const Mat4& model)
{
    const Camera* camera = Camera::getVisitingCamera();
    // With no visiting camera, projection and view are both identity, so the model matrix alone
    // becomes the MVP.
    const Mat4 projection = camera ? camera->getProjectionMatrix() : Mat4::IDENTITY;
    const Mat4 modelView = camera ? camera->getViewMatrix() * model : model;
    const Mat4 mvp = projection * modelView;
    const Mat4 normal = modelView.getInversed().getTransposed();
    // The upper-left 3x3 of the inverse-transpose, taken column by column from the column-major
    // elements 0-2, 4-6 and 8-10.
    const std::array<float, 9> normal3 = {normal.m[0], normal.m[1], normal.m[2], normal.m[4],  normal.m[5],
                                          normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
    glUniformMatrix4fv(getUniformLocation("CC_MVPMatrix"), 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(getUniformLocation("CC_MVMatrix"), 1, GL_FALSE, modelView.m);
    glUniformMatrix4fv(getUniformLocation("CC_PMatrix"), 1, GL_FALSE, projection.m);
    glUniformMatrix3fv(getUniformLocation("CC_NormalMatrix"), 1, GL_FALSE, normal3.data());
}

GLProgramCache* GLProgramCache::getInstance()
{
    static GLProgramCache* cache = new GLProgramCache(); // lives for the whole process
    return cache;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name)
{
    const auto found = _programs.find(name);
    if (found != _programs.end())
        return found->second;
    const auto builtin = builtinPrograms().find(name);
    if (builtin == builtinPrograms().end())
        return nullptr;
    // A file that cannot be read leaves the name uncached, so the next request tries again.
    GLProgram* program = GLProgram::createWithFilenames(builtin->second.vertex, builtin->second.fragment);
    if (program)
        addGLProgram(program, name);
    return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name)
{
    if (!program)
        return;
    // Retaining before releasing the old entry means adding a program again under the name it
    // already holds never drops its count in between.
    program->retain();
    auto& slot = _programs[name];
    if (slot)
        slot->release();
    slot = program;
}

} // namespace engine
