/*
 * Welds several meshes into one, walks boundary edges into closed loops, labels and extracts
 * connected components, and relinks edges, neighbours and incidence around faces rewritten by edge
 * splits. The three merge entry points share weld, which resets every input vertex's component
 * field to -1 and then lets MeshMerger use that field as a per-input cache of target indices, so
 * merging changes its inputs. extractBoundaryLoops and labelComponents first build any topology
 * that mergeRaw left out, and extractComponent reads the component ids that labelComponents
 * writes. relinkFaces expects the split vertices to be appended already and the split edges to
 * carry MESH_MARK, and it leaves those marks and the listed faces' marks set.
 */
#include "geometry/MeshData.h"

#include "geometry/BuildWork.h"
#include "geometry/GeometryHelpers.h"
#include "geometry/PositionIndex.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using engine::Vec3;

namespace {

// True for a face that repeats a corner index and so spans no area; such faces are not copied into
// a merge.
bool hasRepeatedIndex(const MeshFace& face)
{
    return face.v[0] == face.v[1] || face.v[1] == face.v[2] || face.v[0] == face.v[2];
}

// Welds boundary vertices of the inputs by exact position and copies the others once per input.
class MeshMerger {
public:
    // boundaryTotal, the number of boundary vertices over all inputs, is handed to the position
    // index of welded vertices.
    MeshMerger(MeshData& target, size_t boundaryTotal) : m_target(target), m_welded(boundaryTotal) {}

    // Copies the input's faces with their corners remapped to target vertices, so only vertices
    // that a kept face uses reach the target. Expects weld to have reset every component field to
    // -1 and refreshed MESH_BOUNDARY, because targetIndex treats a non-negative component as an
    // index already assigned.
    void add(MeshData& input)
    {
        for (const MeshFace& face : input.faces) {
            if (hasRepeatedIndex(face) || cornersWeldTogether(input, face))
                continue;
            MeshFace merged;
            for (int corner = 0; corner < 3; ++corner)
                merged.v[corner] = targetIndex(input.vertices[face.v[corner]]);
            m_target.faces.push_back(merged);
        }
    }

private:
    // Two boundary corners at the same position would become one vertex: the face would collapse.
    static bool cornersWeldTogether(const MeshData& input, const MeshFace& face)
    {
        for (int i = 0; i < 3; ++i) {
            const MeshVertex& a = input.vertices[face.v[i]];
            const MeshVertex& b = input.vertices[face.v[(i + 1) % 3]];
            // Interior corners at equal positions stay distinct vertices, so a pair counts only
            // when both corners are on the boundary.
            if ((a.flags & MESH_BOUNDARY) && (b.flags & MESH_BOUNDARY) && a.position == b.position)
                return true;
        }
        return false;
    }

    // The target vertex of an input vertex, looked up once and kept in its component field. A new interior
    // copy carries its index in its own component field, a new welded one -1.
    int32_t targetIndex(MeshVertex& vertex)
    {
        // Second and later uses of the same input vertex, by any face of this input, return the
        // cached index.
        if (vertex.component >= 0)
            return vertex.component;
        const int32_t next = nextIndex();
        const bool welded = (vertex.flags & MESH_BOUNDARY) != 0;
        // For a boundary vertex the index from m_welded decides: a value equal to next means a new
        // target vertex, and any other value is reused as it stands.
        vertex.component = welded ? m_welded.findOrAdd(vertex.position, next) : next;
        if (vertex.component == next)
            m_target.vertices.emplace_back(vertex).component = welded ? -1 : next;
        return vertex.component;
    }

    int32_t nextIndex() const { return static_cast<int32_t>(m_target.vertices.size()); }

    MeshData& m_target;
    PositionIndex m_welded;
};

} // namespace

// buildTopology runs first because weld leaves the target with faces only; normals and boundary
// marks come after it.
void MeshData::merge(MeshData& target, MeshData* const* meshes, int count)
{
    weld(target, meshes, count);
    target.buildTopology();
    target.computeNormals();
    target.markBoundary();
}

void MeshData::mergeWithEdges(MeshData& target, MeshData* const* meshes, int count)
{
    weld(target, meshes, count);
    target.buildTopology();
    target.markBoundary();
}

// Skips the edge build: boundary vertices are found from the faces alone, and boundaryValid is set
// after weld cleared it, so a later markBoundary, as in a further weld, treats these marks as
// current.
void MeshData::mergeRaw(MeshData& target, MeshData* const* meshes, int count)
{
    weld(target, meshes, count);
    target.markBoundaryFromFaces();
    target.boundaryValid = true;
}

void MeshData::weld(MeshData& target, MeshData* const* meshes, int count)
{
    size_t vertexTotal = 0;
    size_t boundaryTotal = 0;
    size_t faceTotal = 0;
    // First pass: refreshes the boundary marks of inputs that have faces and sums their sizes for
    // the reserves. It also resets every component field to -1, the cache that MeshMerger needs,
    // and counts boundary vertices, including those of inputs without faces.
    for (int j = 0; j < count; ++j) {
        MeshData* input = meshes[j];
        if (!input)
            continue;
        if (!input->faces.empty()) {
            input->markBoundary();
            vertexTotal += input->vertices.size();
            faceTotal += input->faces.size();
        }
        for (MeshVertex& vertex : input->vertices) {
            vertex.component = -1;
            boundaryTotal += (vertex.flags & MESH_BOUNDARY) != 0;
        }
    }
    // A build that runs out of work here still gets the welded mesh, and stops at its next step.
    chargeBuildWork(static_cast<long long>(vertexTotal));
    target.vertices.clear();
    target.edges.clear();
    target.faces.clear();
    target.clearIncidence();
    target.vertices.reserve(vertexTotal);
    target.faces.reserve(faceTotal);
    MeshMerger merger(target, boundaryTotal);
    for (int j = 0; j < count; ++j)
        if (meshes[j])
            merger.add(*meshes[j]);
    // Vertices and faces changed wholesale, so the box, the mean edge length and the boundary
    // marks are all marked stale.
    target.boxValid = false;
    target.meanEdgeLengthValid = false;
    target.boundaryValid = false;
}

namespace {

// Walks the boundary edges of a mesh into closed loops.
class BoundaryWalker {
public:
    // Non-boundary edges start as walked, so only edges flagged MESH_BOUNDARY can be seeded or
    // followed.
    explicit BoundaryWalker(MeshData& mesh) : m_mesh(mesh), m_walked(mesh.edges.size(), true)
    {
        for (size_t k = 0; k < mesh.edges.size(); ++k)
            if (mesh.edges[k].flags & MESH_BOUNDARY)
                m_walked[k] = false;
    }

    void run(std::vector<std::vector<int32_t>>& vertexLoops, std::vector<std::vector<int32_t>>& edgeLoops)
    {
        // Seeds are taken in edge index order. The seed edge is marked walked but not put into the
        // loop; the closing lookup in walkFrom finds an edge joining the loop's ends, which for a
        // simple loop is the seed.
        for (int32_t seed = nextSeed(0); seed >= 0; seed = nextSeed(seed + 1)) {
            m_walked[seed] = true;
            const MeshEdge& edge = m_mesh.edges[seed];
            int32_t start = -1;
            // An endpoint with no other unwalked edge cannot start a walk; if neither endpoint has
            // one, the seed is dropped without a loop.
            if (firstUnwalkedEdge(edge.va) >= 0)
                start = edge.va;
            else if (firstUnwalkedEdge(edge.vb) >= 0)
                start = edge.vb;
            if (start >= 0)
                walkFrom(start, vertexLoops, edgeLoops);
        }
    }

private:
    int32_t nextSeed(int32_t from) const
    {
        for (size_t k = static_cast<size_t>(from); k < m_walked.size(); ++k)
            if (!m_walked[k])
                return static_cast<int32_t>(k);
        return -1;
    }

    int32_t farVertex(int32_t edge, int32_t from) const
    {
        const MeshEdge& e = m_mesh.edges[edge];
        return e.va == from ? e.vb : e.va;
    }

    int32_t firstUnwalkedEdge(int32_t vertex) const
    {
        for (int32_t edge : m_mesh.vertexEdges(vertex))
            if (!m_walked[edge])
                return edge;
        return -1;
    }

    // The unwalked edge turning least (smallest signed angle about +z) from the way back to previous.
    int32_t leastTurningEdge(int32_t current, int32_t previous) const
    {
        const Vec3& centre = m_mesh.vertices[current].position;
        const Vec3& back = m_mesh.vertices[previous].position;
        int32_t best = -1;
        // Larger than any angle in radians, so the first unwalked edge always becomes the
        // candidate.
        float bestAngle = 100000.0f;
        for (int32_t edge : m_mesh.vertexEdges(current)) {
            if (m_walked[edge])
                continue;
            const Vec3& far = m_mesh.vertices[farVertex(edge, current)].position;
            const float angle = signedAngleAroundAxis(centre, back, far, Vec3::UNIT_Z);
            // When a vertex has more than one unwalked edge the smallest angle decides the turn;
            // on a tie the edge found first in the vertex's list stays.
            if (angle < bestAngle) {
                bestAngle = angle;
                best = edge;
            }
        }
        return best;
    }

    void walkFrom(int32_t start, std::vector<std::vector<int32_t>>& vertexLoops,
                  std::vector<std::vector<int32_t>>& edgeLoops)
    {
        std::vector<int32_t> vertexLoop{start};
        std::vector<int32_t> edgeLoop;
        while (true) {
            const int32_t current = vertexLoop.back();
            // The first step has no previous vertex to measure an angle against, so it takes the
            // first unwalked edge.
            const int32_t edge = vertexLoop.size() == 1 ? firstUnwalkedEdge(current)
                                                        : leastTurningEdge(current, vertexLoop[vertexLoop.size() - 2]);
            if (edge < 0)
                break;
            m_walked[edge] = true;
            edgeLoop.push_back(edge);
            vertexLoop.push_back(farVertex(edge, current));
        }
        // A walk whose ends no edge joins is not a closed loop: it is dropped, though its edges
        // stay marked as walked.
        const int32_t closing = m_mesh.findSharedEdge(vertexLoop.front(), vertexLoop.back());
        if (closing < 0)
            return;
        edgeLoop.push_back(closing);
        vertexLoops.push_back(std::move(vertexLoop));
        edgeLoops.push_back(std::move(edgeLoop));
    }

    MeshData& m_mesh;
    std::vector<bool> m_walked;
};

} // namespace

bool MeshData::extractBoundaryLoops(std::vector<std::vector<int32_t>>& vertexLoops,
                                    std::vector<std::vector<int32_t>>& edgeLoops)
{
    // mergeRaw output has no edges yet; markBoundary then flags the boundary edges the walker
    // reads. The result is always true.
    buildMissingTopology();
    markBoundary();
    BoundaryWalker(*this).run(vertexLoops, edgeLoops);
    return true;
}

namespace {

// Roots of vertex sets joined by edges, with path halving; a root is its own parent.
class VertexSets {
public:
    explicit VertexSets(size_t count) : m_parent(count)
    {
        for (size_t v = 0; v < count; ++v)
            m_parent[v] = static_cast<int32_t>(v);
    }

    int32_t root(int32_t v)
    {
        // Path halving: each visited vertex is pointed at its grandparent, which shortens later
        // searches.
        while (m_parent[v] != v) {
            m_parent[v] = m_parent[m_parent[v]];
            v = m_parent[v];
        }
        return v;
    }

    void join(int32_t a, int32_t b)
    {
        a = root(a);
        b = root(b);
        // Hanging the larger root under the smaller keeps every root the lowest vertex of its set.
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int32_t> m_parent;
};

} // namespace

int32_t MeshData::labelComponents()
{
    buildMissingTopology();
    // The vertices joined by edges, numbered in the order of each set's lowest vertex: a walk from every
    // unvisited vertex in index order gives the same ids.
    VertexSets sets(vertices.size());
    const auto count = static_cast<int32_t>(vertices.size());
    // Edges with an endpoint out of range are skipped rather than joined.
    for (const MeshEdge& edge : edges)
        if (edge.va >= 0 && edge.vb >= 0 && edge.va < count && edge.vb < count)
            sets.join(edge.va, edge.vb);
    std::vector<int32_t> idOfRoot(vertices.size(), -1);
    int32_t components = 0;
    // Example: five vertices with edges (3,1) and (4,2) give roots 0,1,2,1,2 and ids 0,1,2,1,2, a
    // count of 3. A vertex that no edge touches is a component of its own.
    for (int32_t v = 0; v < count; ++v) {
        int32_t& id = idOfRoot[static_cast<size_t>(sets.root(v))];
        if (id < 0)
            id = components++;
        vertices[v].component = id;
        // Every vertex is left with MESH_MARK set.
        vertices[v].flags |= MESH_MARK;
    }
    componentCount = components;
    return components;
}

void MeshData::extractComponent(int32_t id, MeshData& out) const
{
    // A negative id leaves out unchanged. A face is judged by its first vertex's component, which
    // has to be an id from labelComponents rather than a merge's scratch index.
    if (id < 0)
        return;
    out.vertices.clear();
    out.edges.clear();
    out.faces.clear();
    out.clearIncidence();
    out.vertices.reserve(vertices.size());
    out.faces.reserve(faces.size());
    // Vertices are renumbered in order of first use, so those that no copied face uses are left
    // out. Each copy keeps all its fields, component id and flags included.
    std::vector<int32_t> newIndex(vertices.size(), -1);
    for (const MeshFace& face : faces) {
        if (vertices[face.v[0]].component != id)
            continue;
        MeshFace copy;
        for (int corner = 0; corner < 3; ++corner) {
            const int32_t old = face.v[corner];
            if (newIndex[old] < 0) {
                newIndex[old] = static_cast<int32_t>(out.vertices.size());
                out.vertices.push_back(vertices[old]);
            }
            copy.v[corner] = newIndex[old];
        }
        out.faces.push_back(copy);
    }
    out.buildTopology();
    out.computeNormals();
    out.boxValid = false;
}

namespace {

// Edge relinking after splits: per touched vertex the neighbours it is joined to and by which edge.
class FaceRelinker {
public:
    // m_affected is sized to the vertex count at construction, so the vertices at split middles
    // must already be in vertices.
    FaceRelinker(MeshData& mesh, const std::vector<int32_t>& splitVertexOfEdge)
        : m_mesh(mesh), m_splitVertex(splitVertexOfEdge), m_affected(mesh.vertices.size(), false),
          m_collected(mesh.edges.size(), false)
    {
    }

    // Faces are detached before edges are collected. Each vertex's edges are collected before
    // unlinkMarked drops the marked split edges and detached faces from its lists, or the split
    // edges would be missed. All recording finishes before any side is linked, so linkSide can
    // find every reusable edge.
    void run(const std::vector<int32_t>& faceIndices)
    {
        for (int32_t f : faceIndices)
            detachFace(f);
        collectEdges();
        recordCollectedEdges();
        for (int32_t f : faceIndices)
            for (int side = 0; side < 3; ++side)
                linkSide(f, side);
    }

private:
    struct Slot {
        std::vector<int32_t> neighbours;
        std::vector<int32_t> edges;
    };

    // Marks the face so that unlinkMarked drops it, frees its slot on each of its edges, and
    // clears its edge and neighbour links. Its corners, already rewritten, name the vertices whose
    // lists get rebuilt.
    void detachFace(int32_t f)
    {
        MeshFace& face = m_mesh.faces[f];
        face.flags |= MESH_MARK;
        for (int32_t v : face.v) {
            if (!m_affected[v]) {
                m_affected[v] = true;
                m_affectedList.push_back(v);
            }
        }
        for (int side = 0; side < 3; ++side) {
            const int32_t k = face.e[side];
            if (k == -1)
                continue;
            MeshEdge& edge = m_mesh.edges[k];
            if (edge.fa == f)
                edge.fa = -1;
            else if (edge.fb == f)
                edge.fb = -1;
            face.e[side] = -1;
            face.nb[side] = -1;
        }
    }

    void collectEdges()
    {
        for (int32_t v : m_affectedList) {
            for (int32_t k : m_mesh.vertexEdges(v)) {
                if (!m_collected[k]) {
                    m_collected[k] = true;
                    m_work.push_back(k);
                }
            }
            m_mesh.unlinkMarked(v);
        }
    }

    void record(int32_t a, int32_t b, int32_t k)
    {
        // Stores the edge under both endpoints, so recordedEdge finds it whichever way a side
        // runs.
        Slot& slotA = m_slots[a];
        slotA.neighbours.push_back(b);
        slotA.edges.push_back(k);
        Slot& slotB = m_slots[b];
        slotB.neighbours.push_back(a);
        slotB.edges.push_back(k);
    }

    void recordCollectedEdges()
    {
        for (int32_t k : m_work) {
            MeshEdge& edge = m_mesh.edges[k];
            // A split edge is shortened to run from va to the vertex at its middle and loses both
            // faces. The half from the middle to the old vb has no edge yet, and linkSide creates
            // it.
            if (edge.flags & MESH_MARK) {
                edge.vb = m_splitVertex[k];
                edge.fa = -1;
                edge.fb = -1;
                record(edge.va, edge.vb, k);
            } else if (m_affected[edge.va] || m_affected[edge.vb]) {
                record(edge.va, edge.vb, k);
            }
        }
    }

    int32_t recordedEdge(int32_t a, int32_t b)
    {
        const Slot& slot = m_slots[a];
        for (size_t i = 0; i < slot.neighbours.size(); ++i)
            if (slot.neighbours[i] == b)
                return slot.edges[i];
        return -1;
    }

    void linkSide(int32_t f, int side)
    {
        MeshFace& face = m_mesh.faces[f];
        const int32_t a = face.v[side];
        const int32_t b = face.v[(side + 1) % 3];
        const int32_t k = recordedEdge(a, b);
        // No edge joins these corners yet: a new one is created with this face as its owner fa.
        if (k < 0) {
            const int32_t created = static_cast<int32_t>(m_mesh.edges.size());
            m_mesh.edges.push_back({a, b, f, -1, 0, 0.0f});
            attach(a, b, created, f);
            face.e[side] = created;
            record(a, b, created);
            return;
        }
        MeshEdge& edge = m_mesh.edges[k];
        int32_t other = -1;
        // The face takes whichever face slot is free; an edge already used by two faces leaves
        // this side with no edge or neighbour.
        if (edge.fa == -1) {
            edge.fa = f;
            other = edge.fb;
        } else if (edge.fb == -1) {
            edge.fb = f;
            other = edge.fa;
        } else {
            return;
        }
        attach(a, b, k, f);
        face.e[side] = k;
        if (other < 0)
            return;
        // Links both ways: the neighbour's side on the same edge is pointed back at this face.
        face.nb[side] = other;
        MeshFace& neighbour = m_mesh.faces[other];
        for (int j = 0; j < 3; ++j)
            if (neighbour.e[j] == k)
                neighbour.nb[j] = f;
    }

    void attach(int32_t a, int32_t b, int32_t edge, int32_t face)
    {
        for (int32_t v : {a, b}) {
            m_mesh.linkVertexEdge(v, edge);
            m_mesh.linkVertexFace(v, face);
        }
    }

    MeshData& m_mesh;
    const std::vector<int32_t>& m_splitVertex;
    std::vector<bool> m_affected;
    std::vector<int32_t> m_affectedList;
    std::vector<bool> m_collected;
    std::vector<int32_t> m_work;
    std::unordered_map<int32_t, Slot> m_slots;
};

} // namespace

void MeshData::relinkFaces(std::vector<int32_t> faceIndices, const std::vector<int32_t>& splitVertexOfEdge)
{
    FaceRelinker(*this, splitVertexOfEdge).run(faceIndices);
}
