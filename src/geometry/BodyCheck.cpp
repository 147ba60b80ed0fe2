#include "geometry/BodyCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

using engine::Vec3;

bool BodyCheck::sound() const
{
    return openEdges == 0 && crowdedEdges == 0 && sameDirectionEdges == 0 && zeroAreaFaces == 0 &&
           nonFiniteVertices == 0 && volume > 0.0;
}

namespace {

struct PositionHash {
    size_t operator()(const Vec3& p) const
    {
        // Adding zero turns -0 into +0, so that equal positions hash alike.
        const uint64_t x = std::bit_cast<uint32_t>(p.x + 0.0f);
        const uint64_t y = std::bit_cast<uint32_t>(p.y + 0.0f);
        const uint64_t z = std::bit_cast<uint32_t>(p.z + 0.0f);
        return static_cast<size_t>((x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^
                                   (z * 0x165667B19E3779F9ULL));
    }
};

// One point id per distinct vertex position.
std::vector<uint32_t> pointIds(const MeshData& mesh)
{
    std::unordered_map<Vec3, uint32_t, PositionHash> idOf;
    idOf.reserve(mesh.vertices.size());
    std::vector<uint32_t> ids;
    ids.reserve(mesh.vertices.size());
    for (const MeshVertex& vertex : mesh.vertices)
        ids.push_back(idOf.try_emplace(vertex.position, static_cast<uint32_t>(idOf.size())).first->second);
    return ids;
}

// How often the faces run along an undirected edge from its lower to its higher point id, and back.
struct EdgeUse {
    int32_t forward = 0;
    int32_t backward = 0;
};

double twiceArea(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Six times the signed volume of the tetrahedron of the face and the reference point.
double sixTimesVolume(const Vec3& reference, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const double ax = double(a.x) - reference.x, ay = double(a.y) - reference.y, az = double(a.z) - reference.z;
    const double bx = double(b.x) - reference.x, by = double(b.y) - reference.y, bz = double(b.z) - reference.z;
    const double cx = double(c.x) - reference.x, cy = double(c.y) - reference.y, cz = double(c.z) - reference.z;
    return ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
}

} // namespace

BodyCheck checkBody(const MeshData& mesh)
{
    BodyCheck check;
    for (const MeshVertex& vertex : mesh.vertices)
        if (!std::isfinite(vertex.position.x) || !std::isfinite(vertex.position.y) ||
            !std::isfinite(vertex.position.z))
            ++check.nonFiniteVertices;
    const std::vector<uint32_t> ids = pointIds(mesh);
    std::unordered_map<uint64_t, EdgeUse> uses;
    uses.reserve(mesh.faces.size() * 2);
    const Vec3 reference = mesh.vertices.empty() ? Vec3() : mesh.vertices.front().position;
    double volume = 0.0;
    for (const MeshFace& face : mesh.faces) {
        const Vec3& a = mesh.vertices[face.v[0]].position;
        const Vec3& b = mesh.vertices[face.v[1]].position;
        const Vec3& c = mesh.vertices[face.v[2]].position;
        if (twiceArea(a, b, c) == 0.0)
            ++check.zeroAreaFaces;
        volume += sixTimesVolume(reference, a, b, c);
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t from = ids[face.v[corner]];
            const uint32_t to = ids[face.v[(corner + 1) % 3]];
            if (from == to)
                continue;
            EdgeUse& use = uses[uint64_t(std::min(from, to)) << 32 | std::max(from, to)];
            ++(from < to ? use.forward : use.backward);
        }
    }
    for (const auto& [edge, use] : uses) {
        const int32_t faces = use.forward + use.backward;
        if (faces == 1)
            ++check.openEdges;
        else if (faces > 2)
            ++check.crowdedEdges;
        else if (use.forward != 1)
            ++check.sameDirectionEdges;
    }
    check.volume = volume / 6.0;
    return check;
}
