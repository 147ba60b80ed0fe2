#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

struct triangulateio;

// Flag bits of vertices, edges and faces.
inline constexpr uint32_t MESH_MARK = 1;     // scratch mark of the running algorithm
inline constexpr uint32_t MESH_BOUNDARY = 2; // element lies on the open boundary

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    // Triangulator point marker, component id or a scratch index, depending on the last writer.
    int32_t component = -1;
    uint32_t flags = 0;
    engine::Color4F colour;
};

// An allocator whose resize leaves new elements default-initialised (ints keep whatever the memory held):
// for arrays whose unused part is never read, so that laying them out neither writes nor touches it.
template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One short list of indices per vertex in a single flat array: each list owns a run of slots, and a list
// outgrowing its run moves to the end of the array. A vertex without a run has the empty list.
class IncidenceLists {
public:
    void clear();
    // Gives vertex v an empty run of capacity[v] slots, for every v.
    void layOut(const std::vector<int32_t>& capacity);
    std::span<const int32_t> of(int32_t vertex) const
    {
        if (vertex < 0 || static_cast<size_t>(vertex) >= m_runs.size())
            return {};
        const Run& run = m_runs[static_cast<size_t>(vertex)];
        return {m_slots.data() + run.start, static_cast<size_t>(run.size)};
    }
    // The list of a vertex that has a run (every vertex after layOut), without the range check of of().
    std::span<const int32_t> ofLaidOut(int32_t vertex) const
    {
        const Run& run = m_runs[static_cast<size_t>(vertex)];
        return {m_slots.data() + run.start, static_cast<size_t>(run.size)};
    }
    // Appends value unless it ends the list already; the vertex must have a run (every vertex after layOut).
    void appendIfNotLast(int32_t vertex, int32_t value)
    {
        Run& run = m_runs[static_cast<size_t>(vertex)];
        int32_t* end = m_slots.data() + run.start + run.size;
        if (run.size != 0 && end[-1] == value)
            return;
        if (run.size == run.capacity) {
            append(vertex, value);
            return;
        }
        *end = value;
        ++run.size;
    }
    void addUnique(int32_t vertex, int32_t value);
    void removeFirst(int32_t vertex, int32_t value);
    // Drops, keeping the order of the others, the entries for which drop(entry) holds.
    template <typename Drop> void eraseIf(int32_t vertex, Drop drop);

private:
    struct Run {
        int32_t start = 0;
        int32_t size = 0;
        int32_t capacity = 0;
    };

    void append(int32_t vertex, int32_t value);

    std::vector<Run> m_runs;
    std::vector<int32_t, DefaultInitAllocator<int32_t>> m_slots;
};

// Runs from va to vb in the winding of face fa, which created it; fb is -1 on a boundary edge.
struct MeshEdge {
    int32_t va = -1;
    int32_t vb = -1;
    int32_t fa = -1;
    int32_t fb = -1;
    uint32_t flags = 0;
    float length = 0.0f;
};

// Corners counter-clockwise seen from outside; e[i] joins v[i] and v[(i+1) % 3], nb[i] is the face across it.
struct MeshFace {
    std::array<int32_t, 3> v = {-1, -1, -1};
    std::array<int32_t, 3> e = {-1, -1, -1};
    engine::Vec3 normal;
    std::array<int32_t, 3> nb = {-1, -1, -1};
    uint32_t flags = 0;
};

// The corner after each corner of a face, going round it.
inline constexpr std::array<int, 3> NEXT_CORNER = {1, 2, 0};

// Indexed triangle mesh with its edge list and vertex, edge and face incidence. Millimetres, z up.
class MeshData {
public:
    std::vector<MeshVertex> vertices;
    std::vector<MeshEdge> edges;
    std::vector<MeshFace> faces;
    // Number of connected components from the last labelComponents; -1 until then.
    int32_t componentCount = -1;
    float meanEdgeLength = 0.0f;
    bool meanEdgeLengthValid = false;
    bool boundaryValid = false;
    mutable bool boxValid = false;
    mutable engine::AABB box;

    void clear();
    // Box of all vertex positions, cached; the empty box for an empty mesh.
    const engine::AABB& getAABB() const;
    engine::Vec3 getCenter() const;
    // Whether the box of a mesh with vertices has a finite size and centre: coordinates near both ends of the
    // float range give an infinite one, and moving such a mesh turns its points into infinities.
    bool hasFiniteBox() const;
    void computeEdgeLengths();

    // Rebuilds edges, incidence lists and neighbours from the faces.
    void buildTopology();
    // The edges and the faces meeting at a vertex, from the last topology build and the edits since.
    std::span<const int32_t> vertexEdges(int32_t vertex) const { return m_vertexEdges.of(vertex); }
    std::span<const int32_t> vertexFaces(int32_t vertex) const { return m_vertexFaces.of(vertex); }
    // Local incidence edits of algorithms that rewrite a few faces in place: links add an index once,
    // unlinks drop its first occurrence.
    void linkVertexEdge(int32_t vertex, int32_t edge) { m_vertexEdges.addUnique(vertex, edge); }
    void linkVertexFace(int32_t vertex, int32_t face) { m_vertexFaces.addUnique(vertex, face); }
    void unlinkVertexEdge(int32_t vertex, int32_t edge) { m_vertexEdges.removeFirst(vertex, edge); }
    void unlinkVertexFace(int32_t vertex, int32_t face) { m_vertexFaces.removeFirst(vertex, face); }
    // Drops the edges and faces carrying MESH_MARK from the vertex's lists.
    void unlinkMarked(int32_t vertex);
    // Flags boundary edges (fb = -1), their vertices and faces with MESH_BOUNDARY when the marks are stale.
    void markBoundary();
    // Relinks the listed faces after edge splits: splitVertexOfEdge gives for each split edge (carrying
    // MESH_MARK) the new vertex at its middle; the faces' corners are already rewritten.
    void relinkFaces(std::vector<int32_t> faceIndices, const std::vector<int32_t>& splitVertexOfEdge);
    int32_t findSharedEdge(int32_t a, int32_t b) const;
    int32_t oppositeVertex(int32_t face, int32_t edge) const;
    float faceArea(int32_t face) const;
    void clearEdgeMarks();
    void clearFaceMarks();

    void computeNormals();
    void updateFaceNormals(std::vector<int32_t> faceIndices);
    // Reverses every face's winding; edges, neighbours and normals stay as they are.
    void flipFaces();
    void setZ(float z);
    void setZAndColor(float z, const engine::Color4F& colour);
    // Applies the rotation-and-scale part of m about centre (the translation column is ignored); normals
    // follow the inverse transpose.
    void transform(const engine::Mat4& m, const engine::Vec3& centre);

    // Replaces the mesh by a triangulation; false (mesh left empty) when it has no triangles, points,
    // edges or segments.
    bool setFromTriangulateIO(const triangulateio& io);
    // Target becomes the union of the inputs (null entries skipped) with coincident boundary vertices
    // welded. Inputs get scratch indices in their vertices' component fields.
    static void merge(MeshData& target, MeshData* const* meshes, int count);
    // As merge without normals: for a part whose edges are read before it goes into a further merge.
    static void mergeWithEdges(MeshData& target, MeshData* const* meshes, int count);
    // As merge for a target that mostly goes into further merges: faces and vertices without edges,
    // incidence or normals, the vertices' MESH_BOUNDARY marks current. Boundary loops and components
    // build the missing topology first.
    static void mergeRaw(MeshData& target, MeshData* const* meshes, int count);
    // Appends every closed boundary loop as vertex indices and edge indices; returns true.
    bool extractBoundaryLoops(std::vector<std::vector<int32_t>>& vertexLoops,
                              std::vector<std::vector<int32_t>>& edgeLoops);
    int32_t labelComponents();
    // Copies the faces whose first vertex belongs to component id into out.
    void extractComponent(int32_t id, MeshData& out) const;

private:
    static void weld(MeshData& target, MeshData* const* meshes, int count);
    // Builds the topology of faces merged raw: a mesh with faces always has edges once it is built.
    void buildMissingTopology();
    // Empty incidence lists with room for every edge and face the faces give each vertex.
    void layOutIncidence();
    // Marks the vertices of sides that no other face shares, from the faces alone.
    void markBoundaryFromFaces();
    void setFaceNormal(MeshFace& face);
    void normaliseVertexNormalFromFaces(int32_t vertex);
    void clearIncidence();

    IncidenceLists m_vertexEdges;
    IncidenceLists m_vertexFaces;
};
