#pragma once

#include "BlendFunc.h"
#include "GlObjects.h"
#include "Node.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <new>
#include <vector>

namespace engine {

class GLProgram;

// The 16-byte vertex record of the coloured draw nodes: position, then colour.
struct V3F_C4B {
    Vec3 vertices;
    Color4B colors;
};
static_assert(sizeof(V3F_C4B) == 16);

// A batch of coloured 3D vertices drawn as separate segments (mode 0), indexed triangles (mode 1) or one
// line strip (mode 2). The arrays grow by at least doubling and are uploaded whole when `dirty`;
// GL buffers are made at the first draw in a context.
class DrawNode3D : public Node {
public:
    static constexpr int DEFAULT_CAPACITY = 512;

    static DrawNode3D* create(int drawMode);
    ~DrawNode3D() override;
    virtual bool initWithMode(int mode);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onDraw(const Mat4& transform, uint32_t flags);

    // Room for n more vertices; false (nothing changed) when the memory cannot be had.
    bool ensureCapacity(int n);
    void ensureIndexedCapacity(int n, int m);
    void setVertices(const V3F_C4B* records, int n);
    void drawLine(const Vec3& from, const Vec3& to, const Color4F& color);
    void setAllColors(const Color4B& color);
    void setRect(const Vec3& first, const Vec3& second, const Color4B& color);
    void getRectCorners(Vec3& first, Vec3& second) const;

    // Growth of one array: capacity + max(capacity, n) when count + n does not fit.
    static int grownCapacity(int capacity, int count, int n);
    // Makes room in an array for n more elements after count; false (unchanged) when memory cannot be had.
    template <typename T>
    static bool growArray(std::vector<T>& array, int& capacity, int count, int n)
    {
        const int grown = grownCapacity(capacity, count, n);
        if (grown == capacity)
            return true;
        try {
            array.resize(static_cast<std::size_t>(grown));
        } catch (const std::bad_alloc&) {
            return false;
        }
        capacity = grown;
        return true;
    }

    std::vector<V3F_C4B> vertices; // size == vertexCapacity
    std::vector<uint32_t> indices; // size == indexCapacity
    int vertexCapacity = 0;
    int indexCapacity = 0;
    int vertexCount = 0;
    int indexCount = 0;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool dirty = false;
    float lineWidth = 1.0f;
    int drawMode = 0;
    bool depthTest = true;

private:
    bool growIndices(int m);
    void prepareGlObjects();
    void releaseGlObjects();

    GLProgram* _program = nullptr;
    GlGeneration _generation = 0;
    unsigned int _vao = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
};

} // namespace engine
