/*
 * Holds a triangle mesh as vertices, edges and faces, plus per-vertex incidence lists of edges and
 * faces packed into one shared slot array. buildTopology derives edges, face-edge links, face
 * neighbours and those lists from the faces alone. The box, mean edge length and boundary flags
 * are cached behind validity flags that clear, transform and buildTopology reset. Normals come
 * from face cross products summed at vertices.
 */
#include "geometry/MeshData.h"

#include "geometry/GeometryHelpers.h"
#include "geometry/triangle/TriangulateIO.h"

#include <algorithm>
#include <cmath>

using engine::AABB;
using engine::Color4F;
using engine::Mat4;
using engine::Vec3;

void IncidenceLists::clear()
{
    m_runs.clear();
    m_slots.clear();
}

void IncidenceLists::layOut(const std::vector<int32_t>& capacity)
{
    // Lays the runs end to end by prefix sum: capacities {2, 3, 1} give starts 0, 2 and 5 in six
    // slots, with every run empty.
    m_runs.resize(capacity.size());
    int32_t start = 0;
    for (size_t v = 0; v < capacity.size(); ++v) {
        m_runs[v] = {start, 0, capacity[v]};
        start += capacity[v];
    }
    m_slots.resize(static_cast<size_t>(start));
}

void IncidenceLists::addUnique(int32_t vertex, int32_t value)
{
    // A linear search of the vertex's list, so a value already present is not added again.
    const std::span<const int32_t> list = of(vertex);
    if (std::find(list.begin(), list.end(), value) == list.end())
        append(vertex, value);
}

template <typename Drop> void IncidenceLists::eraseIf(int32_t vertex, Drop drop)
{
    // An unknown vertex is ignored; kept entries move down in order and the run keeps its
    // capacity.
    if (vertex < 0 || static_cast<size_t>(vertex) >= m_runs.size())
        return;
    Run& run = m_runs[static_cast<size_t>(vertex)];
    int32_t kept = run.start;
    for (int32_t i = run.start; i < run.start + run.size; ++i)
        if (!drop(m_slots[static_cast<size_t>(i)]))
            m_slots[static_cast<size_t>(kept++)] = m_slots[static_cast<size_t>(i)];
    run.size = kept - run.start;
}

void IncidenceLists::removeFirst(int32_t vertex, int32_t value)
{
    bool removed = false;
    // The flag lets only the first matching entry be dropped.
    eraseIf(vertex, [&removed, value](int32_t entry) {
        if (removed || entry != value)
            return false;
        removed = true;
        return true;
    });
}

void IncidenceLists::append(int32_t vertex, int32_t value)
{
    // A vertex past the laid-out runs gets empty runs up to it; its capacity of 0 then forces the
    // move below.
    if (static_cast<size_t>(vertex) >= m_runs.size())
        m_runs.resize(static_cast<size_t>(vertex) + 1, Run{0, 0, 0});
    Run& run = m_runs[static_cast<size_t>(vertex)];
    // A full run is copied to new room at the end of the slots with double capacity, at least 4,
    // and its old slots stay unused until the next layOut or clear. Example: a full run of 3 moves
    // to 6 new slots.
    if (run.size == run.capacity) {
        const int32_t moved = static_cast<int32_t>(m_slots.size());
        const int32_t capacity = std::max(4, 2 * run.capacity);
        m_slots.resize(m_slots.size() + static_cast<size_t>(capacity));
        std::copy_n(m_slots.begin() + run.start, run.size, m_slots.begin() + moved);
        run.start = moved;
        run.capacity = capacity;
    }
    m_slots[static_cast<size_t>(run.start + run.size)] = value;
    ++run.size;
}

void MeshData::clear()
{
    vertices.clear();
    edges.clear();
    faces.clear();
    clearIncidence();
    meanEdgeLengthValid = false;
    boundaryValid = false;
    boxValid = false;
}

void MeshData::clearIncidence()
{
    m_vertexEdges.clear();
    m_vertexFaces.clear();
}

void MeshData::unlinkMarked(int32_t vertex)
{
    // Only the lists at vertex lose marked entries; the edges and faces themselves stay.
    m_vertexEdges.eraseIf(vertex, [this](int32_t k) { return (edges[k].flags & MESH_MARK) != 0; });
    m_vertexFaces.eraseIf(vertex, [this](int32_t f) { return (faces[f].flags & MESH_MARK) != 0; });
}

const AABB& MeshData::getAABB() const
{
    // Recomputed lazily from the positions; box and boxValid are updated from a const method.
    if (!boxValid) {
        box.reset();
        for (const MeshVertex& vertex : vertices)
            box.expand(vertex.position);
        boxValid = true;
    }
    return box;
}

Vec3 MeshData::getCenter() const { return getAABB().getCenter(); }

bool MeshData::hasFiniteBox() const
{
    const Vec3 size = getAABB().getSize();
    const Vec3 centre = getCenter();
    return std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && std::isfinite(centre.x) &&
           std::isfinite(centre.y) && std::isfinite(centre.z);
}

void MeshData::computeEdgeLengths()
{
    float sum = 0.0f;
    for (MeshEdge& edge : edges) {
        edge.length = vertices[edge.vb].position.distance(vertices[edge.va].position);
        sum += edge.length;
    }
    // With no edges the mean is 0 rather than a division by zero.
    meanEdgeLength = edges.empty() ? 0.0f : sum / static_cast<float>(edges.size());
    meanEdgeLengthValid = true;
}

namespace {

int32_t sideStart(const MeshFace& face, int side) { return face.v[side]; }
int32_t sideEnd(const MeshFace& face, int side) { return face.v[NEXT_CORNER[side]]; }

// Buffers of the side pairing and the topology build, kept per thread so that repeated builds reuse them.
struct TopologyScratch {
    std::vector<int32_t> bucketEnd;
    std::vector<int32_t> uppers;
    std::vector<int32_t> edgeRoom;
    std::vector<int32_t> faceCount;
};

TopologyScratch& topologyScratch()
{
    // thread_local gives builds on different threads their own buffers and keeps buffer capacity
    // between builds.
    thread_local TopologyScratch scratch;
    return scratch;
}

// Sorts a bucket: insertion sort for the short buckets of a mesh, std::sort for the rare long ones.
void sortBucket(int32_t* begin, int32_t* end)
{
    constexpr std::ptrdiff_t kShortBucket = 32;
    if (end - begin > kShortBucket) {
        std::sort(begin, end);
        return;
    }
    for (int32_t* i = begin + 1; i < end; ++i) {
        const int32_t moving = *i;
        int32_t* j = i;
        for (; j > begin && moving < j[-1]; --j)
            *j = j[-1];
        *j = moving;
    }
}

// Calls visit(lower, upper, sideCount) once per pair of vertices that face sides join, the sides filed under
// their lower vertex (lower itself for a collapsed side).
template <typename Visit> void forEachSidePair(const std::vector<MeshFace>& faces, size_t vertexCount, Visit visit)
{
    // Counting sort of the sides' upper vertices by lower vertex: bucketEnd[v] ends the bucket of v once filed.
    std::vector<int32_t>& bucketEnd = topologyScratch().bucketEnd;
    // Counts sides at lower + 1, so after the prefix sum bucketEnd[v] is where v's bucket starts.
    // Example: one face (0, 1, 2) has lowers 0, 1, 0, counts [0, 2, 1, 0] and starts [0, 2, 3, 3].
    bucketEnd.assign(vertexCount + 1, 0);
    for (const MeshFace& face : faces)
        for (int side = 0; side < 3; ++side)
            ++bucketEnd[static_cast<size_t>(std::min(sideStart(face, side), sideEnd(face, side))) + 1];
    for (size_t v = 0; v < vertexCount; ++v)
        bucketEnd[v + 1] += bucketEnd[v];
    std::vector<int32_t>& uppers = topologyScratch().uppers;
    uppers.resize(faces.size() * 3);
    for (const MeshFace& face : faces) {
        for (int side = 0; side < 3; ++side) {
            const int32_t a = sideStart(face, side);
            const int32_t b = sideEnd(face, side);
            // Each write advances bucketEnd[lower], so it ends at the bucket's end: [2, 3, 3, 3]
            // in the example.
            uppers[static_cast<size_t>(bucketEnd[static_cast<size_t>(std::min(a, b))]++)] = std::max(a, b);
        }
    }
    // Buckets lie back to back, so each starts where the last ended; after sorting, a run of equal
    // uppers is one vertex pair and its length is the number of sides joining it.
    int32_t* bucket = uppers.data();
    for (size_t v = 0; v < vertexCount; ++v) {
        int32_t* const end = uppers.data() + bucketEnd[v];
        sortBucket(bucket, end);
        while (bucket < end) {
            int32_t* pairEnd = bucket + 1;
            while (pairEnd < end && *pairEnd == *bucket)
                ++pairEnd;
            visit(static_cast<int32_t>(v), *bucket, pairEnd - bucket);
            bucket = pairEnd;
        }
    }
}

// The edge of the lists at a and b that joins a and b, -1 when none; the shorter list is searched.
int32_t edgeBetween(const std::vector<MeshEdge>& edges, std::span<const int32_t> atA, std::span<const int32_t> atB,
                    int32_t a, int32_t b)
{
    for (int32_t k : atA.size() <= atB.size() ? atA : atB) {
        const MeshEdge& edge = edges[k];
        if ((edge.va == a && edge.vb == b) || (edge.va == b && edge.vb == a))
            return k;
    }
    return -1;
}

} // namespace

void MeshData::buildTopology()
{
    // An empty mesh leaves edges and incidence lists as they were.
    if (vertices.empty() || faces.empty())
        return;
    layOutIncidence();
    edges.clear();
    edges.reserve(vertices.size() + faces.size() + 98);
    // Faces in order, each side either creating the edge of its two vertices or joining the edge an earlier
    // side made; edges and incidence lists come out in creation order, so appends need no search.
    for (int32_t f = 0; f < static_cast<int32_t>(faces.size()); ++f) {
        // Links are reset as each face is reached; a creator face is always earlier, so its reset
        // is done before a later face writes into its nb.
        faces[f].e = {-1, -1, -1};
        faces[f].nb = {-1, -1, -1};
        for (int32_t v : faces[f].v)
            m_vertexFaces.appendIfNotLast(v, f);
        for (int side = 0; side < 3; ++side) {
            const int32_t a = sideStart(faces[f], side);
            const int32_t b = sideEnd(faces[f], side);
            const int32_t k = edgeBetween(edges, m_vertexEdges.ofLaidOut(a), m_vertexEdges.ofLaidOut(b), a, b);
            if (k < 0) {
                const auto created = static_cast<int32_t>(edges.size());
                // For a new edge, the current face becomes fa, and fb stays -1 until a second face
                // uses the same pair.
                edges.push_back({a, b, f, -1, 0, 0.0f});
                faces[f].e[side] = created;
                m_vertexEdges.appendIfNotLast(a, created);
                m_vertexEdges.appendIfNotLast(b, created);
                continue;
            }
            faces[f].e[side] = k;
            MeshEdge& edge = edges[k];
            // A later face sharing the pair becomes fb, and the two faces become each other's
            // neighbour across this side; the creator's slot is found through its e entry.
            edge.fb = f;
            faces[f].nb[side] = edge.fa;
            MeshFace& creator = faces[edge.fa];
            for (int j = 0; j < 3; ++j)
                if (creator.e[j] == k)
                    creator.nb[j] = f;
        }
    }
    // Edges were rebuilt, so the cached boundary flags must be recomputed.
    boundaryValid = false;
}

void MeshData::layOutIncidence()
{
    // A vertex inside a surface has as many edges as faces around it, one on its border one more; a list
    // with more (faces meeting in a fan, a side collapsed onto the vertex) moves on to a longer run.
    TopologyScratch& scratch = topologyScratch();
    scratch.faceCount.assign(vertices.size(), 0);
    for (const MeshFace& face : faces)
        for (int32_t v : face.v)
            ++scratch.faceCount[static_cast<size_t>(v)];
    scratch.edgeRoom.resize(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v)
        scratch.edgeRoom[v] = scratch.faceCount[v] + 2;
    m_vertexEdges.layOut(scratch.edgeRoom);
    m_vertexFaces.layOut(scratch.faceCount);
}

void MeshData::markBoundaryFromFaces()
{
    // Works from the faces alone, without edges, and leaves boundaryValid unchanged.
    for (MeshVertex& vertex : vertices)
        vertex.flags &= ~MESH_BOUNDARY;
    forEachSidePair(faces, vertices.size(), [this](int32_t lower, int32_t upper, std::ptrdiff_t sideCount) {
        // A pair joined by exactly one side is a border; pairs with more sides, as in a fan of
        // three faces, are not marked.
        if (sideCount != 1)
            return;
        vertices[static_cast<size_t>(lower)].flags |= MESH_BOUNDARY;
        vertices[static_cast<size_t>(upper)].flags |= MESH_BOUNDARY;
    });
}

void MeshData::buildMissingTopology()
{
    // Only an edgeless mesh is built; existing edges are kept even when stale.
    if (edges.empty())
        buildTopology();
}

void MeshData::markBoundary()
{
    if (boundaryValid)
        return;
    // All boundary flags are cleared first, so a rerun leaves no old marks.
    for (MeshVertex& vertex : vertices)
        vertex.flags &= ~MESH_BOUNDARY;
    for (MeshEdge& edge : edges)
        edge.flags &= ~MESH_BOUNDARY;
    for (MeshFace& face : faces)
        face.flags &= ~MESH_BOUNDARY;
    for (MeshEdge& edge : edges) {
        // An edge with no second face is a border edge, and its vertices and its one face are
        // flagged.
        if (edge.fb != -1)
            continue;
        edge.flags |= MESH_BOUNDARY;
        vertices[edge.va].flags |= MESH_BOUNDARY;
        vertices[edge.vb].flags |= MESH_BOUNDARY;
        if (edge.fa >= 0)
            faces[edge.fa].flags |= MESH_BOUNDARY;
    }
    boundaryValid = true;
}

int32_t MeshData::findSharedEdge(int32_t a, int32_t b) const
{
    const std::span<const int32_t> other = vertexEdges(b);
    // Returns the first edge of a's list that is also in b's list; the cost is the product of the
    // list lengths.
    for (int32_t edge : vertexEdges(a))
        if (std::find(other.begin(), other.end(), edge) != other.end())
            return edge;
    return -1;
}

int32_t MeshData::oppositeVertex(int32_t face, int32_t edge) const
{
    // A face of -1, such as a border edge's fb, gives -1.
    if (face < 0)
        return -1;
    const MeshEdge& e = edges[edge];
    for (int32_t v : faces[face].v)
        if (v != e.va && v != e.vb)
            return v;
    return -1;
}

float MeshData::faceArea(int32_t face) const
{
    const MeshFace& f = faces[face];
    const Vec3& p0 = vertices[f.v[0]].position;
    const Vec3& p1 = vertices[f.v[1]].position;
    const Vec3& p2 = vertices[f.v[2]].position;
    const float atFirst = Vec3::cross(p1 - p0, p2 - p0).length();
    const float atSecond = Vec3::cross(p2 - p1, p0 - p1).length();
    // Each cross product is twice the area, so half the mean of the two is the area. Example:
    // (0,0,0), (1,0,0), (0,1,0) gives 0.5 * 2 / 2 = 0.5.
    return 0.5f * (atFirst + atSecond) / 2.0f;
}

void MeshData::clearEdgeMarks()
{
    for (MeshEdge& edge : edges)
        edge.flags &= ~MESH_MARK;
}

void MeshData::clearFaceMarks()
{
    for (MeshFace& face : faces)
        face.flags &= ~MESH_MARK;
}

namespace {

// Vec3::normalize with the same operations, inlined into the loops over every face and vertex.
inline void normaliseInPlace(Vec3& v)
{
    const float n = v.lengthSquared();
    // Exact unit vectors are left untouched, and near-zero ones stay unnormalised instead of being
    // divided by a tiny length.
    if (n == 1.0f || n < engine::MATH_TOLERANCE)
        return;
    v *= 1.0f / std::sqrt(n);
}

} // namespace

void MeshData::setFaceNormal(MeshFace& face)
{
    const Vec3& p0 = vertices[face.v[0]].position;
    const Vec3& p1 = vertices[face.v[1]].position;
    const Vec3& p2 = vertices[face.v[2]].position;
    face.normal = Vec3::cross(p1 - p0, p2 - p0);
    normaliseInPlace(face.normal);
}

void MeshData::computeNormals()
{
    for (MeshVertex& vertex : vertices)
        vertex.normal = Vec3::ZERO;
    for (MeshFace& face : faces) {
        setFaceNormal(face);
        // Non-degenerate face normals are unit before summing, so each such face weighs the same
        // whatever its area.
        for (int32_t v : face.v)
            vertices[v].normal += face.normal;
    }
    // Vertices listed with no faces keep the zero sum.
    for (size_t v = 0; v < vertices.size(); ++v)
        if (!vertexFaces(static_cast<int32_t>(v)).empty())
            normaliseInPlace(vertices[v].normal);
}

void MeshData::normaliseVertexNormalFromFaces(int32_t vertex)
{
    Vec3 sum;
    // Uses the stored face normals, so faces outside an update contribute their existing normals.
    for (int32_t f : vertexFaces(vertex))
        sum += faces[f].normal;
    vertices[vertex].normal = sum.getNormalized();
}

void MeshData::updateFaceNormals(std::vector<int32_t> faceIndices)
{
    std::vector<int32_t> touched;
    for (int32_t f : faceIndices) {
        setFaceNormal(faces[f]);
        for (int32_t v : faces[f].v)
            touched.push_back(v);
    }
    std::sort(touched.begin(), touched.end());
    // Each touched vertex is renormalised once, after all listed faces have their new normals.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int32_t v : touched)
        normaliseVertexNormalFromFaces(v);
}

void MeshData::flipFaces()
{
    // Swapping two corners reverses the winding; stored normals, edges and neighbour links are not
    // updated here.
    for (MeshFace& face : faces)
        std::swap(face.v[1], face.v[2]);
}

void MeshData::setZ(float z)
{
    for (MeshVertex& vertex : vertices)
        vertex.position.z = z;
}

void MeshData::setZAndColor(float z, const Color4F& colour)
{
    for (MeshVertex& vertex : vertices) {
        vertex.position.z = z;
        vertex.colour = colour;
    }
}

namespace {

// Row-major 3x3 matrix taking normals along with positions: the inverse transpose of the upper-left
// 3x3 of m (the cofactor matrix over the determinant; the cofactors alone when it is singular).
struct NormalMatrix {
    float r[3][3];

    explicit NormalMatrix(const Mat4& m)
    {
        // m.m is read column by column: element (row, col) sits at col * 4 + row.
        auto a = [&m](int row, int col) { return m.m[col * 4 + row]; };
        float cof[3][3];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
                const int c0 = (col + 1) % 3, c1 = (col + 2) % 3;
                // Cyclic row and column indices give each cofactor with its sign built in.
                // Example: row 0, col 1 uses a(1,2) a(2,0) - a(1,0) a(2,2).
                cof[row][col] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
            }
        }
        const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
        // Because apply normalises, the size of det drops out, and only its sign affects the
        // result.
        const float scale = det != 0.0f ? 1.0f / det : 1.0f;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r[row][col] = cof[row][col] * scale;
    }

    Vec3 apply(const Vec3& n) const
    {
        return Vec3(r[0][0] * n.x + r[0][1] * n.y + r[0][2] * n.z, r[1][0] * n.x + r[1][1] * n.y + r[1][2] * n.z,
                    r[2][0] * n.x + r[2][1] * n.y + r[2][2] * n.z)
            .getNormalized();
    }
};

} // namespace

void MeshData::transform(const Mat4& m, const Vec3& centre)
{
    const NormalMatrix normalMatrix(m);
    for (MeshVertex& vertex : vertices) {
        Vec3 moved;
        // Positions move about centre with m's rotation and scale only, since transformVector
        // leaves out the translation.
        m.transformVector(vertex.position - centre, &moved);
        vertex.position = moved + centre;
        vertex.normal = normalMatrix.apply(vertex.normal);
    }
    for (MeshFace& face : faces)
        face.normal = normalMatrix.apply(face.normal);
    // Edge lengths and the box change; boundary flags and topology do not.
    meanEdgeLengthValid = false;
    boxValid = false;
}

bool MeshData::setFromTriangulateIO(const triangulateio& io)
{
    clear();
    // Any of the four counts at zero or below leaves the mesh cleared and returns false.
    if (io.numberoftriangles <= 0 || io.numberofpoints <= 0 || io.numberofedges <= 0 || io.numberofsegments <= 0)
        return false;
    faces.reserve(static_cast<size_t>(io.numberoftriangles));
    for (int t = 0; t < io.numberoftriangles; ++t) {
        const int* corner = io.trianglelist + 3 * t;
        // Triangles with a repeated corner are dropped, so there may be fewer faces than
        // numberoftriangles.
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
            continue;
        MeshFace& face = faces.emplace_back();
        face.v = {corner[0], corner[1], corner[2]};
    }
    vertices.resize(static_cast<size_t>(io.numberofpoints));
    for (int i = 0; i < io.numberofpoints; ++i) {
        MeshVertex& vertex = vertices[i];
        vertex.position = Vec3(io.pointlist[2 * i], io.pointlist[2 * i + 1], 0.0f);
        vertex.component = io.pointmarkerlist ? io.pointmarkerlist[i] : 0;
        // The first numberofsegments points are flagged as boundary; a later markBoundary clears
        // these flags and sets them again from the edges.
        if (i < io.numberofsegments)
            vertex.flags |= MESH_BOUNDARY;
    }
    buildTopology();
    return true;
}
