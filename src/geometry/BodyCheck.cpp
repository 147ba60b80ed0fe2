#include "geometry/BodyCheck.h"

#include "base/ThreadScratch.h"
#include "geometry/PositionIndex.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Vec3;

bool BodyCheck::sound() const
{
    return openEdges == 0 && crowdedEdges == 0 && sameDirectionEdges == 0 && zeroAreaFaces == 0 &&
           nonFiniteVertices == 0 && volume > 0.0;
}

namespace {

// One point id per distinct vertex position, into ids.
void pointIds(const MeshData& mesh, std::vector<uint32_t>& ids)
{
    PositionIndex idOf(mesh.vertices.size());
    ids.reserve(mesh.vertices.size());
    for (const MeshVertex& vertex : mesh.vertices)
        ids.push_back(static_cast<uint32_t>(idOf.findOrAdd(vertex.position, static_cast<int32_t>(idOf.size()))));
}

// How often the faces run along an undirected edge one way (from its lower point id to its higher one, or
// from its first vertex to its second) and the other.
struct EdgeUse {
    int32_t forward = 0;
    int32_t backward = 0;
};

// Twice the face's area as a vector, (b - a) x (c - a): zero exactly when the area is.
std::array<double, 3> twiceAreaVector(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// Counts an edge by how many faces run along it each way: one face leaves it open, more than two crowd it,
// and two must run opposite ways.
void countEdgeUse(const EdgeUse& use, BodyCheck& check)
{
    const int32_t faces = use.forward + use.backward;
    if (faces == 1)
        ++check.openEdges;
    else if (faces > 2)
        ++check.crowdedEdges;
    else if (faces == 2 && use.forward != 1)
        ++check.sameDirectionEdges;
}

// One face side between two different points, from its lower point id to its higher one or back.
struct FaceSide {
    uint32_t upper = 0;
    bool forward = false;
};

// Counts the open, crowded and same-direction edges from the sides bucketed by their lower point id: the
// sides of one edge share a bucket, and a bucket is short, so each edge is counted at its first side.
void countEdges(const std::vector<uint32_t>& bucketStart, const std::vector<FaceSide>& sides, BodyCheck& check)
{
    for (size_t point = 0; point + 1 < bucketStart.size(); ++point) {
        const FaceSide* const begin = sides.data() + bucketStart[point];
        const FaceSide* const end = sides.data() + bucketStart[point + 1];
        for (const FaceSide* side = begin; side < end; ++side) {
            const auto sameEdge = [side](const FaceSide& other) { return other.upper == side->upper; };
            if (std::any_of(begin, side, sameEdge))
                continue;
            EdgeUse use;
            for (const FaceSide* other = side; other < end; ++other)
                if (sameEdge(*other))
                    ++(other->forward ? use.forward : use.backward);
            countEdgeUse(use, check);
        }
    }
}

void countNonFiniteVertices(const MeshData& mesh, BodyCheck& check)
{
    for (const MeshVertex& vertex : mesh.vertices)
        if (!std::isfinite(vertex.position.x) || !std::isfinite(vertex.position.y) ||
            !std::isfinite(vertex.position.z))
            ++check.nonFiniteVertices;
}

// Zero-area faces and the enclosed volume.
void measureFaces(const MeshData& mesh, BodyCheck& check)
{
    const Vec3 reference = mesh.vertices.empty() ? Vec3() : mesh.vertices.front().position;
    double volume = 0.0;
    for (const MeshFace& face : mesh.faces) {
        const Vec3& a = mesh.vertices[face.v[0]].position;
        const auto [x, y, z] =
            twiceAreaVector(a, mesh.vertices[face.v[1]].position, mesh.vertices[face.v[2]].position);
        if (x * x + y * y + z * z == 0.0)
            ++check.zeroAreaFaces;
        // Six times the signed volume of the tetrahedron of the reference point and the face:
        // (a - reference) . ((b - a) x (c - a)).
        volume += (double(a.x) - reference.x) * x + (double(a.y) - reference.y) * y + (double(a.z) - reference.z) * z;
    }
    check.volume = volume / 6.0;
}

// Open, crowded and same-direction edges found by bucketing every side by its lower point id.
void countEdgesByPoints(const MeshData& mesh, BodyCheck& check)
{
    using Indices = base::ThreadScratch<uint32_t>;
    std::vector<uint32_t> ids = Indices::take();
    pointIds(mesh, ids);
    std::vector<uint32_t> bucketStart = Indices::take();
    bucketStart.assign(mesh.vertices.size() + 1, 0);
    for (const MeshFace& face : mesh.faces) {
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t from = ids[face.v[corner]];
            const uint32_t to = ids[face.v[NEXT_CORNER[corner]]];
            if (from != to)
                ++bucketStart[std::min(from, to) + 1];
        }
    }
    for (size_t point = 0; point < mesh.vertices.size(); ++point)
        bucketStart[point + 1] += bucketStart[point];
    std::vector<uint32_t> fill = Indices::take();
    fill.assign(bucketStart.begin(), bucketStart.end() - 1);
    std::vector<FaceSide> sides = base::ThreadScratch<FaceSide>::take();
    sides.resize(bucketStart.back());
    for (const MeshFace& face : mesh.faces) {
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t from = ids[face.v[corner]];
            const uint32_t to = ids[face.v[NEXT_CORNER[corner]]];
            if (from != to)
                sides[fill[std::min(from, to)]++] = {std::max(from, to), from < to};
        }
    }
    countEdges(bucketStart, sides, check);
    base::ThreadScratch<FaceSide>::giveBack(std::move(sides));
    for (std::vector<uint32_t>* used : {&fill, &bucketStart, &ids})
        Indices::giveBack(std::move(*used));
}

bool positionsDistinct(const MeshData& mesh)
{
    PositionIndex idOf(mesh.vertices.size());
    for (const MeshVertex& vertex : mesh.vertices) {
        const auto next = static_cast<int32_t>(idOf.size());
        if (idOf.findOrAdd(vertex.position, next) != next)
            return false;
    }
    return true;
}

// How often the faces run along each edge in its own direction and against it, counted from the faces' edge
// numbers; false where a side's edge does not join its two corners or a face repeats a vertex.
bool countSidesAlongEdges(const MeshData& mesh, std::vector<EdgeUse>& uses)
{
    uses.assign(mesh.edges.size(), EdgeUse());
    for (const MeshFace& face : mesh.faces) {
        for (int corner = 0; corner < 3; ++corner) {
            const int32_t from = face.v[corner];
            const int32_t to = face.v[NEXT_CORNER[corner]];
            const int32_t k = face.e[corner];
            if (from == to || k < 0 || static_cast<size_t>(k) >= mesh.edges.size())
                return false;
            const MeshEdge& edge = mesh.edges[static_cast<size_t>(k)];
            if (edge.va == from && edge.vb == to)
                ++uses[static_cast<size_t>(k)].forward;
            else if (edge.va == to && edge.vb == from)
                ++uses[static_cast<size_t>(k)].backward;
            else
                return false;
        }
    }
    return true;
}

} // namespace

BodyCheck checkBody(const MeshData& mesh)
{
    BodyCheck check;
    countNonFiniteVertices(mesh, check);
    measureFaces(mesh, check);
    countEdgesByPoints(mesh, check);
    return check;
}

BodyCheck checkBuiltBody(const MeshData& mesh)
{
    if (!positionsDistinct(mesh))
        return checkBody(mesh);
    BodyCheck check;
    std::vector<EdgeUse> uses = base::ThreadScratch<EdgeUse>::take();
    const bool counted = countSidesAlongEdges(mesh, uses);
    if (counted) {
        countNonFiniteVertices(mesh, check);
        measureFaces(mesh, check);
        for (const EdgeUse& use : uses)
            countEdgeUse(use, check);
    }
    base::ThreadScratch<EdgeUse>::giveBack(std::move(uses));
    return counted ? check : checkBody(mesh);
}

bool stillSoundAfterMove(const MeshData& mesh)
{
    if (!positionsDistinct(mesh))
        return checkBody(mesh).sound();
    BodyCheck check;
    countNonFiniteVertices(mesh, check);
    measureFaces(mesh, check);
    return check.sound();
}
