#pragma once

#include "engine/render/GlObjects.h"
#include "engine/render/Node.h"
#include "slicing/GcodeLayer.h"

#include <cstdint>
#include <vector>

class GcodeModel;

namespace engine {
class GLProgram;
class GLProgramState;
}

namespace graph {

// One layer of a G-code preview: the flat boxes of its extruding moves as lit, coloured triangles, drawn
// with one indexed call. The node keeps its own vertices; the layer may go once the node is made. GL
// objects are made at the first draw in a context.
class GcodeDrawNode : public engine::Node {
public:
    static GcodeDrawNode* create(const GcodeLayer& layer);
    GcodeDrawNode() = default;
    ~GcodeDrawNode() override;

    virtual bool initWithLayer(const GcodeLayer& layer);
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    int indexCount() const { return static_cast<int>(_indices.size()); }

private:
    void fillBuffers(const GcodeLayer& layer);
    void onDraw(const engine::Mat4& transform);
    void prepareGlObjects();
    void releaseGlObjects();
    void setLightUniforms();

    engine::GLProgramState* _programState = nullptr;
    engine::GlGeneration _generation = 0;
    unsigned int _vao = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    std::vector<GcodeVertex> _vertices;
    std::vector<uint32_t> _indices;
};

// The preview's shader program, cached under "gcode_shader".
engine::GLProgram* getGcodeShaderProgram();

// One node per layer of the model, tagged with the layer's index, added to `parent`.
void createDrawNodes(const GcodeModel& model, engine::Node* parent);

} // namespace graph
