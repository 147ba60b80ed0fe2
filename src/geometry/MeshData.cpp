#include "geometry/MeshData.h"

#include "geometry/GeometryHelpers.h"
#include "geometry/triangle/TriangulateIO.h"

#include <algorithm>
#include <cmath>

using engine::AABB;
using engine::Color4F;
using engine::Mat4;
using engine::Vec3;

namespace {

void appendUnique(std::vector<int32_t>& list, int32_t value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// Lists filled in ascending order hold a value at most once when a repeat can only follow itself.
void appendIfNotLast(std::vector<int32_t>& list, int32_t value)
{
    if (list.empty() || list.back() != value)
        list.push_back(value);
}

void eraseFirst(std::vector<int32_t>& list, int32_t value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

} // namespace

void MeshVertex::addEdgeIndex(int32_t edge) { appendUnique(edgeList, edge); }
void MeshVertex::addFaceIndex(int32_t face) { appendUnique(faceList, face); }
void MeshVertex::removeEdgeIndex(int32_t edge) { eraseFirst(edgeList, edge); }
void MeshVertex::removeFaceIndex(int32_t face) { eraseFirst(faceList, face); }

void MeshData::clear()
{
    vertices.clear();
    edges.clear();
    faces.clear();
    meanEdgeLengthValid = false;
    boundaryValid = false;
    boxValid = false;
}

const AABB& MeshData::getAABB() const
{
    if (!boxValid) {
        box.reset();
        for (const MeshVertex& vertex : vertices)
            box.expand(vertex.position);
        boxValid = true;
    }
    return box;
}

Vec3 MeshData::getCenter() const { return getAABB().getCenter(); }

void MeshData::computeEdgeLengths()
{
    float sum = 0.0f;
    for (MeshEdge& edge : edges) {
        edge.length = vertices[edge.vb].position.distance(vertices[edge.va].position);
        sum += edge.length;
    }
    meanEdgeLength = edges.empty() ? 0.0f : sum / static_cast<float>(edges.size());
    meanEdgeLengthValid = true;
}

namespace {

int32_t sideStart(const MeshFace& face, int side) { return face.v[side]; }
int32_t sideEnd(const MeshFace& face, int side) { return face.v[(side + 1) % 3]; }

// For every face side (face * 3 + side) the first side, in face order, joining the same two vertices.
std::vector<int32_t> firstSidesOfPairs(const std::vector<MeshFace>& faces, size_t vertexCount)
{
    // Sides (face * 3 + side) bucketed by their lower vertex, in side order.
    const size_t sideCount = faces.size() * 3;
    std::vector<int32_t> bucketStart(vertexCount + 1, 0);
    for (const MeshFace& face : faces)
        for (int side = 0; side < 3; ++side)
            ++bucketStart[static_cast<size_t>(std::min(sideStart(face, side), sideEnd(face, side))) + 1];
    for (size_t v = 0; v < vertexCount; ++v)
        bucketStart[v + 1] += bucketStart[v];
    std::vector<int32_t> fill(bucketStart.begin(), bucketStart.end() - 1);
    std::vector<int32_t> bucketed(sideCount);
    std::vector<int32_t> upper(sideCount);
    for (size_t s = 0; s < sideCount; ++s) {
        const MeshFace& face = faces[s / 3];
        const int side = static_cast<int>(s % 3);
        const int32_t a = sideStart(face, side);
        const int32_t b = sideEnd(face, side);
        upper[s] = std::max(a, b);
        bucketed[static_cast<size_t>(fill[static_cast<size_t>(std::min(a, b))]++)] = static_cast<int32_t>(s);
    }
    // The side that first joined vertex v to each higher vertex, for the bucket of v being scanned.
    std::vector<int32_t> scannedBucket(vertexCount, -1);
    std::vector<int32_t> firstToUpper(vertexCount, -1);
    std::vector<int32_t> first(sideCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        for (int32_t i = bucketStart[v]; i < bucketStart[v + 1]; ++i) {
            const int32_t s = bucketed[static_cast<size_t>(i)];
            const auto u = static_cast<size_t>(upper[static_cast<size_t>(s)]);
            if (scannedBucket[u] != static_cast<int32_t>(v)) {
                scannedBucket[u] = static_cast<int32_t>(v);
                firstToUpper[u] = s;
            }
            first[static_cast<size_t>(s)] = firstToUpper[u];
        }
    }
    return first;
}

} // namespace

void MeshData::buildTopology()
{
    if (vertices.empty() || faces.empty())
        return;
    const std::vector<int32_t> firstSide = firstSidesOfPairs(faces, vertices.size());
    reserveIncidence(firstSide);
    edges.clear();
    edges.reserve(vertices.size() + faces.size() + 98);
    for (MeshFace& face : faces) {
        face.e = {-1, -1, -1};
        face.nb = {-1, -1, -1};
    }
    // Faces in order, each side either creating its pair's edge or joining the edge its first side made;
    // edges and incidence lists come out in creation order, so appends need no search.
    std::vector<int32_t> edgeOfSide(firstSide.size(), -1);
    for (int32_t f = 0; f < static_cast<int32_t>(faces.size()); ++f) {
        for (int side = 0; side < 3; ++side) {
            const int32_t a = sideStart(faces[f], side);
            const int32_t b = sideEnd(faces[f], side);
            const size_t s = static_cast<size_t>(f) * 3 + static_cast<size_t>(side);
            const auto first = static_cast<size_t>(firstSide[s]);
            if (first == s) {
                const auto k = static_cast<int32_t>(edges.size());
                edgeOfSide[s] = k;
                faces[f].e[side] = k;
                edges.push_back({a, b, f, -1, 0, 0.0f});
                appendIfNotLast(vertices[a].edgeList, k);
                appendIfNotLast(vertices[b].edgeList, k);
            } else {
                const int32_t k = edgeOfSide[first];
                faces[f].e[side] = k;
                MeshEdge& edge = edges[k];
                edge.fb = f;
                faces[f].nb[side] = edge.fa;
                MeshFace& creator = faces[edge.fa];
                for (int j = 0; j < 3; ++j)
                    if (creator.e[j] == k)
                        creator.nb[j] = f;
            }
            appendIfNotLast(vertices[a].faceList, f);
            appendIfNotLast(vertices[b].faceList, f);
        }
    }
    boundaryValid = false;
}

void MeshData::reserveIncidence(const std::vector<int32_t>& firstSide)
{
    std::vector<int32_t> edgeCount(vertices.size(), 0);
    std::vector<int32_t> faceCount(vertices.size(), 0);
    for (size_t s = 0; s < firstSide.size(); ++s) {
        const MeshFace& face = faces[s / 3];
        const int side = static_cast<int>(s % 3);
        if (firstSide[s] == static_cast<int32_t>(s)) {
            ++edgeCount[static_cast<size_t>(sideStart(face, side))];
            ++edgeCount[static_cast<size_t>(sideEnd(face, side))];
        }
        ++faceCount[static_cast<size_t>(face.v[side])];
    }
    constexpr size_t kLeastCapacity = 8;
    for (size_t v = 0; v < vertices.size(); ++v) {
        MeshVertex& vertex = vertices[v];
        vertex.edgeList.clear();
        vertex.faceList.clear();
        vertex.edgeList.reserve(std::max(kLeastCapacity, static_cast<size_t>(edgeCount[v])));
        vertex.faceList.reserve(std::max(kLeastCapacity, static_cast<size_t>(faceCount[v])));
    }
}

void MeshData::markBoundaryFromFaces()
{
    for (MeshVertex& vertex : vertices)
        vertex.flags &= ~MESH_BOUNDARY;
    const std::vector<int32_t> firstSide = firstSidesOfPairs(faces, vertices.size());
    std::vector<int32_t> sidesOfPair(firstSide.size(), 0);
    for (int32_t first : firstSide)
        ++sidesOfPair[static_cast<size_t>(first)];
    for (size_t s = 0; s < firstSide.size(); ++s) {
        if (sidesOfPair[s] != 1)
            continue;
        const MeshFace& face = faces[s / 3];
        const int side = static_cast<int>(s % 3);
        vertices[sideStart(face, side)].flags |= MESH_BOUNDARY;
        vertices[sideEnd(face, side)].flags |= MESH_BOUNDARY;
    }
}

void MeshData::buildMissingTopology()
{
    if (edges.empty())
        buildTopology();
}

void MeshData::markBoundary()
{
    if (boundaryValid)
        return;
    for (MeshVertex& vertex : vertices)
        vertex.flags &= ~MESH_BOUNDARY;
    for (MeshEdge& edge : edges)
        edge.flags &= ~MESH_BOUNDARY;
    for (MeshFace& face : faces)
        face.flags &= ~MESH_BOUNDARY;
    for (MeshEdge& edge : edges) {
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
    const std::vector<int32_t>& other = vertices[b].edgeList;
    for (int32_t edge : vertices[a].edgeList)
        if (std::find(other.begin(), other.end(), edge) != other.end())
            return edge;
    return -1;
}

int32_t MeshData::oppositeVertex(int32_t face, int32_t edge) const
{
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
    return 0.5f * (atFirst + atSecond) / 2.0f;
}

void MeshData::clearVertexMarks()
{
    for (MeshVertex& vertex : vertices)
        vertex.flags &= ~MESH_MARK;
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

void MeshData::setFaceNormal(MeshFace& face)
{
    const Vec3& p0 = vertices[face.v[0]].position;
    const Vec3& p1 = vertices[face.v[1]].position;
    const Vec3& p2 = vertices[face.v[2]].position;
    face.normal = Vec3::cross(p1 - p0, p2 - p0).getNormalized();
}

void MeshData::computeNormals()
{
    for (MeshVertex& vertex : vertices)
        vertex.normal = Vec3::ZERO;
    for (MeshFace& face : faces) {
        setFaceNormal(face);
        for (int32_t v : face.v)
            vertices[v].normal += face.normal;
    }
    for (MeshVertex& vertex : vertices)
        if (!vertex.faceList.empty())
            vertex.normal.normalize();
}

void MeshData::normaliseVertexNormalFromFaces(MeshVertex& vertex)
{
    Vec3 sum;
    for (int32_t f : vertex.faceList)
        sum += faces[f].normal;
    vertex.normal = sum.getNormalized();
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
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int32_t v : touched)
        normaliseVertexNormalFromFaces(vertices[v]);
}

void MeshData::flipFaces()
{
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
        auto a = [&m](int row, int col) { return m.m[col * 4 + row]; };
        float cof[3][3];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
                const int c0 = (col + 1) % 3, c1 = (col + 2) % 3;
                cof[row][col] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
            }
        }
        const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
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
        m.transformVector(vertex.position - centre, &moved);
        vertex.position = moved + centre;
        vertex.normal = normalMatrix.apply(vertex.normal);
    }
    for (MeshFace& face : faces)
        face.normal = normalMatrix.apply(face.normal);
    meanEdgeLengthValid = false;
    boxValid = false;
}

bool MeshData::setFromTriangulateIO(const triangulateio& io)
{
    clear();
    if (io.numberoftriangles <= 0 || io.numberofpoints <= 0 || io.numberofedges <= 0 || io.numberofsegments <= 0)
        return false;
    faces.reserve(static_cast<size_t>(io.numberoftriangles));
    for (int t = 0; t < io.numberoftriangles; ++t) {
        const int* corner = io.trianglelist + 3 * t;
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
        if (i < io.numberofsegments)
            vertex.flags |= MESH_BOUNDARY;
    }
    buildTopology();
    return true;
}
