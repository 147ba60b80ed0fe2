#pragma once

#include "geometry/LetterModel.h"

#include <array>
#include <vector>

namespace testletters {

using Triangle = std::array<int32_t, 3>;

// A mesh of the given triangles with topology and normals from their winding.
inline MeshData meshOf(const std::vector<engine::Vec3>& points, const std::vector<Triangle>& triangles)
{
    MeshData mesh;
    for (const engine::Vec3& point : points)
        mesh.vertices.emplace_back().position = point;
    for (const Triangle& triangle : triangles)
        mesh.faces.emplace_back().v = triangle;
    mesh.buildTopology();
    mesh.computeNormals();
    return mesh;
}

// A closed box with outward faces.
inline MeshData boxMesh(const engine::Vec3& low, const engine::Vec3& high)
{
    std::vector<engine::Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    return meshOf(corners, {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}});
}

// A flat fan of `count` triangles around the origin.
inline MeshData fanMesh(int count, float z = 0.0f)
{
    std::vector<engine::Vec3> points{{0, 0, z}};
    std::vector<Triangle> triangles;
    for (int i = 0; i <= count; ++i)
        points.emplace_back(10.0f * static_cast<float>(i), 10.0f + static_cast<float>(i), z);
    for (int i = 1; i <= count; ++i)
        triangles.push_back({0, i, i + 1});
    return meshOf(points, triangles);
}

// Two faces with chosen normals; the ASCII golden file holds exactly this letter.
inline LetterModel twoFaceLetter()
{
    LetterModel letter;
    letter.body = meshOf({{0, 0, 0}, {123.456f, 0, 0}, {1.5f, 2.25f, 0}, {0, 2.25f, -0.125f}}, {{0, 1, 2}, {0, 2, 3}});
    letter.body.faces[0].normal = engine::Vec3(0, 0, 1);
    letter.body.faces[1].normal = engine::Vec3(0.6f, 0, -0.8f);
    return letter;
}

} // namespace testletters
