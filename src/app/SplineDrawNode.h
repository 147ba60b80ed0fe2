#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Node.h"

#include <vector>

namespace engine {
class Camera;
class GLProgram;
} // namespace engine

// One line strip and one triangle list of coloured 3D vertices, with filled discs that face a camera.
// GL buffers are made at the first draw in a context.
class SplineDrawNode : public engine::Node {
public:
    static constexpr int INITIAL_CAPACITY = 512;

    ~SplineDrawNode() override;
    bool init() override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onDraw(const engine::Mat4& transform, uint32_t flags);

    // Room for n more line and m more triangle vertices; false when the memory cannot be had.
    bool ensureCapacity(int n, int m);
    // Appends the 36 triangles of a disc about centre in the view plane of `camera` (facing +z without one).
    void addDisc(const engine::Vec3& centre, const engine::Color4B& colour, float radius);

    bool dirty = false;
    std::vector<engine::V3F_C4B> lineVertices; // size == lineCapacity
    int lineCapacity = 0;
    int lineCount = 0;
    std::vector<engine::V3F_C4B> triangleVertices; // size == triangleCapacity
    int triangleCapacity = 0;
    int triangleCount = 0;
    engine::BlendFunc blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    // The camera the discs face; set by the owner, not retained.
    engine::Camera* camera = nullptr;

private:
    void prepareGlObjects();
    void releaseGlObjects();
    void drawArray(unsigned int vao, unsigned int buffer, unsigned int primitive, int count);

    engine::GLProgram* _program = nullptr;
    engine::GlGeneration _generation = 0;
    unsigned int _lineVao = 0;
    unsigned int _triangleVao = 0;
    unsigned int _lineBuffer = 0;
    unsigned int _triangleBuffer = 0;
};
