#pragma once

#include "GlObjects.h"
#include "engine/core/FrameRequest.h"
#include "engine/core/Ref.h"
#include "engine/math/AABB.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec4.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class GLProgramState;
class Renderer;

// Vertex and index data of a lit triangle mesh: per vertex a position and a normal (6 floats, 24 bytes),
// 32-bit indices. GL buffers are made at the first draw and refreshed after `updateBufData`.
class MeshVertexData : public Ref {
public:
    static constexpr int FLOATS_PER_VERTEX = 6;
    static constexpr int VERTEX_SIZE_IN_BYTES = FLOATS_PER_VERTEX * 4;

    static MeshVertexData* create(std::vector<float> vertices, std::vector<uint32_t> indices);
    ~MeshVertexData() override;

    std::vector<float>& getVertices() { return _vertices; }
    std::vector<uint32_t>& getIndices() { return _indices; }
    const std::vector<float>& getVertices() const { return _vertices; }
    int getIndexCount() const { return static_cast<int>(_indices.size()); }
    // The arrays were edited: upload them again before the next draw.
    void updateBufData()
    {
        _dirty = true;
        requestFrame();
    }
    AABB computeBox() const;

    // Binds the vertex array with both buffers (made or uploaded as needed); false when empty.
    bool bindForDraw();
    static void unbind();

private:
    MeshVertexData(std::vector<float> vertices, std::vector<uint32_t> indices);
    void releaseGlObjects();

    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
    bool _dirty = true;
    GlGeneration _generation = 0;
    unsigned int _vao = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
};

// A drawable, lit mesh coloured in ten height bands: band i covers the height fractions (f[i-1], f[i]]
// of the mesh's z range. Mode 0 draws the bands; mode 2 mixes part of a second colour into them.
class Mesh : public Ref {
public:
    static constexpr int BAND_COUNT = 10;
    static constexpr float SECOND_COLOUR_SHARE = 0.35f;

    static Mesh* create(MeshVertexData* data);
    ~Mesh() override;

    MeshVertexData* getMeshVertexData() const { return _data; }
    const AABB& getAABB() const { return _aabb; }
    void calculateAABB() { _aabb = _data->computeBox(); }

    void setLayerHeightColor(const float fractions[BAND_COUNT], const Color4F colors[BAND_COUNT]);
    const std::array<float, BAND_COUNT>& getBandFractions() const { return _bandFractions; }

    void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, unsigned int lightMask,
              const Vec4& color, bool forceDepthWrite, int mode = 0);
    void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, unsigned int lightMask,
              const Vec4& color, const Vec4& secondColor, bool forceDepthWrite, int mode);

private:
    explicit Mesh(MeshVertexData* data);
    void onDraw(const Mat4& transform, unsigned int lightMask, const Vec4& color, const Vec4& secondColor, int mode);
    void setLightUniforms(unsigned int lightMask);

    MeshVertexData* _data;
    GLProgramState* _state;
    AABB _aabb;
    std::array<float, BAND_COUNT> _bandFractions{};
    std::array<Color4F, BAND_COUNT> _bandColors{};
};

} // namespace engine
